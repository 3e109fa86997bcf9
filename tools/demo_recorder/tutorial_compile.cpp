// The tutorial's source is UTF-8 text that names balls by key:
//
//   ball 50 blue            the next ball to arrive (red, yellow, green, blue)
//   text 7000               a screen of text; its lines follow, indented
//     first line
//   move 20500 50 450       the cursor to ball 50's place, in 450 ms
//   point 24200 340 60 300  the cursor to a point
//   click 23300 right       a click (left raises the right child)
//   end 70500
//
// Compiling plays the script on the rule model: balls arrive every 2 s, clicks
// rotate and triples fall, so a move is given the exact layout centre its ball
// has when the click comes. Clicks keep the rules that make a replay exact
// whatever the frame times (see schedule.h).
#include "demo_recorder/tutorial_compile.h"

#include <iconv.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "demo_recorder/model.h"
#include "demo_recorder/schedule.h"

namespace {
struct SourceEvent {
    int time = 0;
    std::string word;           // text, move, point, click, end
    int a = 0, b = 0, c = 0;    // move: key, duration; point: x, y, duration; click: button
    std::vector<std::string> lines;
    int sourceLine = 0;
};

bool ToCp932(const std::string& utf8, std::string* out) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == iconv_t(-1)) return false;
    std::vector<char> buffer(utf8.size() * 2 + 8);
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char* o = buffer.data();
    size_t outLeft = buffer.size();
    bool ok = iconv(cd, &in, &inLeft, &o, &outLeft) != size_t(-1) && inLeft == 0;
    iconv_close(cd);
    if (ok) out->assign(buffer.data(), buffer.size() - outLeft);
    return ok;
}

int ColourNumber(const std::string& name) {
    const char* names[] = {"red", "yellow", "green", "blue"};
    for (int i = 0; i < 4; i++) {
        if (name == names[i]) return i;
    }
    return -1;
}

std::string At(int line) { return "line " + std::to_string(line) + ": "; }

struct Play {
    ModelTree tree;
    bool over = false;  // game over: no ball arrives any more
    std::vector<int> drops;
    // Balls arrive at 2000 ms steps strictly before the time.
    void ArriveBefore(int time) {
        while (!over && tree.arrived < ModelBalls && BallStep * (tree.arrived + 1) < time) {
            int at = BallStep * (tree.arrived + 1);
            ModelInsertNext(tree);
            size_t before = drops.size();
            ModelRemoveMatches(tree, &drops);
            for (size_t i = before; i < drops.size(); i++) std::printf("  %6d drop of %d balls\n", at, drops[i]);
            if (ModelHeight(tree) >= 6) {
                over = true;
                std::printf("  %6d game over\n", at);
            }
        }
    }
};
}  // namespace

std::string CompileTutorial(const std::string& sourcePath, std::string* error) {
    std::ifstream in(sourcePath);
    if (!in) {
        *error = "cannot read " + sourcePath;
        return {};
    }
    std::vector<int> keys, colours;
    std::vector<SourceEvent> events;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        number++;
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == ' ') {
            size_t first = line.find_first_not_of(' ');
            if (events.empty() || events.back().word != "text" || first == std::string::npos) {
                *error = At(number) + "a text line outside a text";
                return {};
            }
            std::string text = line.substr(first);
            if (text.find(',') != std::string::npos || text.find('/') != std::string::npos) {
                *error = At(number) + "a text may hold no ',' or '/'";
                return {};
            }
            events.back().lines.push_back(text);
            continue;
        }
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "ball") {
            int key = 0;
            std::string colour;
            words >> key >> colour;
            if (ColourNumber(colour) < 0) {
                *error = At(number) + "no such colour";
                return {};
            }
            keys.push_back(key);
            colours.push_back(ColourNumber(colour));
            continue;
        }
        SourceEvent e;
        e.word = word;
        e.sourceLine = number;
        words >> e.time;
        if (word == "move") {
            words >> e.a >> e.c;
        } else if (word == "point") {
            words >> e.a >> e.b >> e.c;
        } else if (word == "click") {
            std::string button;
            words >> button;
            e.a = button == "left" ? 1 : button == "right" ? 2 : 0;
        } else if (word != "text" && word != "end") {
            *error = At(number) + "unknown word " + word;
            return {};
        }
        if (!words) {
            *error = At(number) + "missing fields";
            return {};
        }
        events.push_back(e);
    }
    // The balls that never come in the tutorial still get lines: the unused
    // keys in order, so the keys stay a permutation.
    for (int k = 0; k < 100 && keys.size() < 100; k++) {
        if (std::find(keys.begin(), keys.end(), k) == keys.end()) {
            keys.push_back(k);
            colours.push_back(k % 4);
        }
    }
    if (keys.size() != 100 || events.size() > 100) {
        *error = "more than 100 balls or 100 events";
        return {};
    }

    Play play;
    ModelReset(play.tree, keys.data(), colours.data());
    std::ostringstream out;
    for (int i = 0; i < 100; i++) out << keys[i] << "," << colours[i] << "\r\n";
    int last = 0;
    int moveEnd = -1;  // when the last cursor move ends; -1: the cursor has not moved
    int cursorX = 350, cursorY = 150;
    for (size_t i = 0; i < events.size(); i++) {
        SourceEvent& e = events[i];
        if (e.time < last) {
            *error = At(e.sourceLine) + "goes back in time";
            return {};
        }
        last = e.time;
        std::string body;
        if (e.word == "text") {
            if (e.lines.size() > 3) {
                *error = At(e.sourceLine) + "more than three lines";
                return {};
            }
            std::string joined;
            for (size_t l = 0; l < e.lines.size(); l++) joined += (l ? "/" : "") + e.lines[l];
            std::string sjis;
            if (!ToCp932(joined, &sjis)) {
                *error = At(e.sourceLine) + "text outside code page 932";
                return {};
            }
            body = "text," + sjis;
        } else if (e.word == "move" || e.word == "point") {
            int x = e.a, y = e.b;
            if (e.word == "move") {
                // The place the ball has when the next click comes.
                int clickTime = e.time;
                for (size_t j = i + 1; j < events.size(); j++) {
                    if (events[j].word == "click") {
                        clickTime = events[j].time;
                        break;
                    }
                }
                play.ArriveBefore(clickTime);
                int ball = int(std::find(keys.begin(), keys.end(), e.a) - keys.begin());
                if (!ModelPlace(play.tree, ball, &x, &y)) {
                    *error = At(e.sourceLine) + "ball " + std::to_string(e.a) + " is not in the tree";
                    return {};
                }
            }
            cursorX = x;
            cursorY = y;
            moveEnd = e.time + std::max(e.c, 0);
            body = "cursor," + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(e.c);
        } else if (e.word == "click") {
            play.ArriveBefore(e.time);
            int m = e.time % BallStep;
            if (m < LongestFrame || m > BallStep - LongestFrame || e.time < moveEnd + LongestFrame) {
                *error = At(e.sourceLine) + "a click too near an arrival or the end of its move";
                return {};
            }
            int ball = ModelHitTest(play.tree, cursorX, cursorY);
            int bx = 0, by = 0;
            if (ball < 0 || !ModelPlace(play.tree, ball, &bx, &by) || bx != cursorX || by != cursorY ||
                !ModelRotate(play.tree, ball, e.a == 1)) {
                *error = At(e.sourceLine) + "a click that does not rotate a ball at its centre";
                return {};
            }
            std::printf("  %6d %s click on %d\n", e.time, e.a == 1 ? "left" : "right", keys[ball]);
            size_t before = play.drops.size();
            ModelRemoveMatches(play.tree, &play.drops);
            for (size_t d = before; d < play.drops.size(); d++) {
                std::printf("  %6d drop of %d balls\n", e.time, play.drops[d]);
            }
            if (!play.over && ModelHeight(play.tree) >= 6) {
                *error = At(e.sourceLine) + "a click that ends the game";
                return {};
            }
            body = "click," + std::to_string(e.a);
        } else {
            play.ArriveBefore(e.time);
            body = "end";
        }
        std::string eventLine = std::to_string(e.time) + "," + body;
        if (eventLine.size() > 199) {
            *error = At(e.sourceLine) + "longer than 199 bytes";
            return {};
        }
        out << eventLine << "\r\n";
    }
    return out.str();
}
