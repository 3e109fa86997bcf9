/*
 * Turns a search plan into demo file bytes: 100 "key,colour" lines, then timed cursor, click and
 * end events. At the same time it replays the plan on a ModelTree, checking that each rotated ball
 * is the one a click at its centre would hit, and it builds the expected score, drops, ball count
 * and end state. Every timing comes from one generator seeded by p.seed, and each click stays
 * inside the safe band of its BallStep window. Writer collects CR LF lines, CheckDemoFileForm
 * checks the bytes at the end, and any failure returns an empty string with error set.
 */
#include "demo_recorder/schedule.h"

#include <algorithm>
#include <random>
#include <sstream>

namespace {
constexpr int ClickEarliest = LongestFrame;            // within a 2 s window
// The safe band of a window runs from LongestFrame after its start to LongestFrame before the next
// window.
constexpr int ClickLatest = BallStep - LongestFrame;
constexpr int ClearTime = 101 * BallStep;
constexpr int MoveAfterClick = 40;                     // a move never shares its click's frame

// events counts event lines only, not ball lines; last is the newest event time, which later
// events are spaced from.
struct Writer {
    std::ostringstream out;
    int events = 0;
    int last = 0;
    void Line(const std::string& s) { out << s << "\r\n"; }
    void Event(int time, const std::string& rest) {
        Line(std::to_string(time) + "," + rest);
        events++;
        last = time;
    }
};

// Inclusive of both ends; hi must be at least lo.
int Between(std::mt19937& rng, int lo, int hi) { return lo + int(rng() % uint32_t(hi - lo + 1)); }

int WindowOf(int time) { return time / BallStep; }
bool ClickTimeSafe(int time) { return time % BallStep >= ClickEarliest && time % BallStep <= ClickLatest; }

// Moves an end time into the safe part of its 2 s window.
int SafeTime(int time) {
    // An offset before the band moves up to ClickEarliest of the same window; one past ClickLatest
    // moves to ClickEarliest of the next window.
    int m = time % BallStep;
    if (m < ClickEarliest) return time - m + ClickEarliest;
    if (m > ClickLatest) return time - m + BallStep + ClickEarliest;
    return time;
}
}  // namespace

std::string ScheduleDemo(const int* keys, const int* colours, const SearchResult& plan, const ScheduleParams& p,
                         DemoExpectation* expect, std::string* error) {
    // Draws happen in a fixed order, so the same seed, plan and parameters always give the same
    // bytes.
    std::mt19937 rng(p.seed);
    Writer w;
    for (int i = 0; i < ModelBalls; i++) w.Line(std::to_string(keys[i]) + "," + std::to_string(colours[i]));
    ModelTree t;
    ModelReset(t, keys, colours);
    expect->score = 0;
    expect->drops.clear();
    int lastClick = 0;
    // A negative endWindow plans through every ball's window.
    int lastWindow = p.endWindow < 0 ? ModelBalls - 1 : p.endWindow;
    for (int win = 0; win <= lastWindow; win++) {
        // The clicks for window win's ball must fall in window win + 1, after its arrival at this
        // time, as the check below requires.
        int arrival = (win + 1) * BallStep;
        ModelInsertNext(t);
        // Each arrival scores 50 plus any drops it causes.
        expect->score += 50 + ModelRemoveMatches(t, &expect->drops);
        const std::vector<Rotation>& rotations = plan.windows[win];
        for (size_t r = 0; r < rotations.size(); r++) {
            int x = 0, y = 0;
            // The hit test must find this very ball at its centre; otherwise an earlier pool ball
            // nearby would take the click.
            if (!ModelPlace(t, rotations[r].ball, &x, &y) || ModelHitTest(t, x, y) != rotations[r].ball) {
                *error = "window " + std::to_string(win) + ": the ball to rotate cannot be hit";
                return {};
            }
            int move = Between(rng, p.moveMin, p.moveMax);
            int rest = Between(rng, p.restMin, p.restMax);
            int think = Between(rng, 0, p.thinkMax);
            // The click comes at the later of the window's earliest safe time (plus a think pause
            // for the first rotation) and the previous event plus the gap and the think, move and
            // rest times.
            int click = std::max(arrival + ClickEarliest + (r == 0 ? think : 0),
                                 std::max(lastClick, w.last) + MoveAfterClick + think + move + rest);
            // Leave room for the window's later rotations at the quickest pace.
            int later = int(rotations.size() - 1 - r);
            // Each later rotation in the window reserves MoveAfterClick + 120 + LongestFrame, the
            // span of the quickest pace below.
            int latest = arrival + ClickLatest - later * (MoveAfterClick + 120 + LongestFrame);
            if (click > latest) {
                // No time to spare: the quickest hand allowed, without a pause.
                move = 120;
                rest = LongestFrame;
                click = std::max(arrival + ClickEarliest, std::max(lastClick, w.last) + MoveAfterClick + move + rest);
            }
            if (click > latest || !ClickTimeSafe(click) || WindowOf(click) != win + 1) {
                *error = "window " + std::to_string(win) + ": no safe time for rotation " + std::to_string(r) +
                         " (click at " + std::to_string(click) + ", last event at " + std::to_string(w.last) + ")";
                return {};
            }
            // The cursor starts moving so that it takes move ms and then rests rest ms before the
            // click.
            int start = click - rest - move;
            w.Event(start, "cursor," + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(move));
            // 1 asks for a left rotation and 2 for a right one.
            w.Event(click, std::string("click,") + (rotations[r].left ? "1" : "2"));
            lastClick = click;
            // The model follows the click, so later hit tests and scores see the rotated tree.
            if (!ModelRotate(t, rotations[r].ball, rotations[r].left)) {
                *error = "window " + std::to_string(win) + ": a click that does not rotate";
                return {};
            }
            expect->score += ModelRemoveMatches(t, &expect->drops);
            // A height of 6 or more counts as game over.
            if (ModelHeight(t) >= 6) {
                *error = "window " + std::to_string(win) + ": game over";
                return {};
            }
        }
        // Only windows without rotations drift, not the last ball's, and only when the draw is not
        // a multiple of 3.
        if (rotations.empty() && p.drift && win + 1 < ModelBalls && (rng() % 3) != 0) {
            // A quiet window: wander toward where the next ball will come.
            ModelTree next = t;
            int x = 0, y = 0;
            if (ModelPreviewPlace(next, &x, &y)) {
                x += Between(rng, -40, 40);
                y += Between(rng, 10, 50);
                // The move never starts before the gap after the last event and is skipped when it
                // would fall past the window's safe band.
                int start = std::max(arrival + Between(rng, 300, 1100), w.last + MoveAfterClick);
                if (start < arrival + ClickLatest) {
                    w.Event(start, "cursor," + std::to_string(x) + "," + std::to_string(y) + "," +
                                       std::to_string(Between(rng, 300, 450)));
                }
            }
        }
    }
    int end = 0;
    if (p.endWindow < 0) {
        // The full run ends one window after ClearTime plus up to 800 ms, with all balls arrived
        // and end state 2.
        end = ClearTime + BallStep + Between(rng, 0, 800);
        expect->balls = ModelBalls;
        expect->endState = 2;
    } else {
        // A partial run ends at least one window after the last event, inside a safe band; the
        // arrived count is whole windows passed, at most 100.
        end = SafeTime(std::max(lastClick, w.last) + BallStep + Between(rng, 0, 600));
        expect->balls = std::min(ModelBalls, end / BallStep);
        // Balls that arrive after the last planned window and before the end.
        for (int b = lastWindow + 1; b < expect->balls; b++) {
            ModelInsertNext(t);
            expect->score += 50 + ModelRemoveMatches(t, &expect->drops);
            // Each extra arrival is checked for game over as in the planned windows.
            if (ModelHeight(t) >= 6) {
                *error = "game over before the end";
                return {};
            }
        }
        expect->endState = 0;
    }
    w.Event(end, "end");
    // The same cap as CheckDemoFileForm applies.
    if (w.events > 2000) {
        *error = "more than 2000 events";
        return {};
    }
    std::string bytes = w.out.str();
    if (!CheckDemoFileForm(bytes, error)) return {};
    return bytes;
}

// Needs every line to end in CR LF, the first 100 lines to be distinct keys 0..99 with colours
// 0..3, at most 2000 event lines, every line non-empty and at most 199 characters, event times
// that never go backwards, and each click inside a safe band.
bool CheckDemoFileForm(const std::string& bytes, std::string* error) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < bytes.size()) {
        size_t crlf = bytes.find("\r\n", at);
        if (crlf == std::string::npos) {
            *error = "a line without CR LF";
            return false;
        }
        lines.push_back(bytes.substr(at, crlf - at));
        at = crlf + 2;
    }
    if (lines.size() < 100) {
        *error = "fewer than 100 ball lines";
        return false;
    }
    std::vector<bool> seen(100, false);
    for (int i = 0; i < 100; i++) {
        int key = -1, colour = -1;
        if (std::sscanf(lines[i].c_str(), "%d,%d", &key, &colour) != 2 || key < 0 || key > 99 || seen[key] ||
            colour < 0 || colour > 3) {
            *error = "ball line " + std::to_string(i + 1) + " is not a new key and a colour";
            return false;
        }
        seen[key] = true;
    }
    // The earlier check of at least 100 lines keeps this unsigned subtraction from wrapping.
    if (lines.size() - 100 > 2000) {
        *error = "more than 2000 events";
        return false;
    }
    int last = 0;
    for (size_t i = 0; i < lines.size(); i++) {
        const std::string& l = lines[i];
        if (l.empty() || l.size() > 199 || l.find('\r') != std::string::npos || l.find('\n') != std::string::npos) {
            *error = "line " + std::to_string(i + 1) + " is empty, too long or holds a lone CR or LF";
            return false;
        }
        if (i < 100) continue;
        int time = -1;
        char word[16] = {};
        // The event word is up to 15 lowercase letters after the comma; equal times in a row are
        // allowed.
        if (std::sscanf(l.c_str(), "%d,%15[a-z]", &time, word) != 2 || time < last) {
            *error = "event line " + std::to_string(i + 1) + " has no time or goes back in time";
            return false;
        }
        last = time;
        if (std::string(word) == "click" && !ClickTimeSafe(time)) {
            *error = "a click at " + std::to_string(time) + " too near a ball's arrival";
            return false;
        }
    }
    return true;
}
