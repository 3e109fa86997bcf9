// The tutorial script: loading, running its events on the tutorial clock, and
// drawing its text frame, cursor and mouse picture.
#include "play/tutorial.h"

#include <cstring>

#include "kit/kit.h"
#include "play/script_scan.h"
#include "shell/sound_bank.h"

// LoadTutorialScript zeroes the events, so any entry the file does not reach stays a text event at
// time 0 with empty lines; it runs at once and blanks the text.
TutorialEvent TutorialEvents[TutorialEventCount];
BallSeed TutorialBalls[BallCount];
char TutorialText[TutorialTextLines][TutorialTextSize];
ScriptCursor TutorialCursor;

namespace {
// These handles stay at -1 until LoadTutorialScript, and MouseImages is indexed by the cursor's
// buttonFrame.
int TutorialCursorImage = -1;
int MouseImages[3] = {-1, -1, -1};
int TutorialFrameImage = -1;

constexpr int FrameX = 150;
constexpr int FrameY = 310;
constexpr int TextX = 160;
constexpr int TextY[TutorialTextLines] = {320, 350, 380};
constexpr int MouseX = 540;
constexpr int MouseY = 310;

// strncpy leaves the copy unterminated when the source fills 199 bytes, hence the explicit zero.
void CopyLine(char* to, const char* from) {
    std::strncpy(to, from, TutorialTextSize - 1);
    to[TutorialTextSize - 1] = 0;
}

// One event line; e has been cleared (an empty text event at time 0).
void ParseTutorialEvent(char* line, TutorialEvent& e) {
    char* fields[5] = {};
    int count = SplitFields(line, ',', fields, 5);
    if (count >= 1) ScanDecimal(fields[0], &e.time, nullptr);
    if (count < 2) return;
    const char* word = fields[1];
    if (std::strcmp(word, "text") == 0) {
        e.kind = TutorialTextEvent;
        if (count < 3) return;
        char* pieces[TutorialTextLines] = {};
        int lines = SplitFields(fields[2], '/', pieces, TutorialTextLines);
        for (int i = 0; i < lines; i++) CopyLine(e.line[i], pieces[i]);
    } else if (std::strcmp(word, "cursor") == 0) {
        e.kind = TutorialCursorEvent;
        if (count >= 3) ScanDecimal(fields[2], &e.a, nullptr);
        if (count >= 4) ScanDecimal(fields[3], &e.b, nullptr);
        if (count >= 5) ScanDecimal(fields[4], &e.c, nullptr);
    } else if (std::strcmp(word, "click") == 0) {
        e.kind = TutorialClickEvent;
        if (count >= 3) ScanDecimal(fields[2], &e.a, nullptr);
    } else if (std::strcmp(word, "end") == 0) {
        e.kind = TutorialEndEvent;
    } else {
        // Unknown words are kept as an event so that RunTutorialEvents steps over them.
        e.kind = TutorialOtherEvent;
    }
}
}  // namespace

void LoadTutorialScript() {
    std::memset(TutorialEvents, 0, sizeof TutorialEvents);
    std::memset(TutorialBalls, 0, sizeof TutorialBalls);
    TutorialCursorImage = LoadImageFile("data/image/cursor.png", 0);
    LoadDividedImage("data/image/mouse.png", 3, 3, 1, 67, 100, MouseImages, 0);
    TutorialFrameImage = LoadImageFile("data/image/tutorialframe.png", 0);

    // A failed open keeps the zeroed data. If the file ends inside the ball section, no events are
    // read, and lines after the 100th event are ignored.
    int handle = FileRead_openPath("data/tutorial_script.txt", 0);
    if (handle == 0) return;
    if (ReadBallSection(handle, TutorialBalls) == 0) {
        char line[ScriptLineSize];
        for (int i = 0; i < TutorialEventCount; i++) {
            if (ReadEventLine(handle, line) != 0) break;
            ParseTutorialEvent(line, TutorialEvents[i]);
        }
    }
    FileRead_closeHandle(handle);
}

void StartTutorial() {
    ResetBalls();
    PutSeedsOnBalls(TutorialBalls);
    std::memset(TutorialText, 0, sizeof TutorialText);
    RestScriptCursor(TutorialCursor);
}

int RunTutorialEvents(int clock) {
    ScriptCursor& cursor = TutorialCursor;
    // Past the last event (a caller that goes on after the script was over)
    // there is nothing more to read: the script stays over.
    while (cursor.nextEvent >= 0 && cursor.nextEvent < TutorialEventCount) {
        const TutorialEvent& e = TutorialEvents[cursor.nextEvent];
        // Every event due by clock runs in this one call, in order, and the first event still
        // ahead returns 0 with nextEvent left on it.
        if (e.time > clock) return 0;
        switch (e.kind) {
            case TutorialTextEvent:
                for (int i = 0; i < TutorialTextLines; i++) CopyLine(TutorialText[i], e.line[i]);
                break;
            case TutorialCursorEvent:
                StartScriptCursorMove(cursor, e.a, e.b, e.c);
                break;
            case TutorialClickEvent:
                // The mouse picture changes only for a valid button, but the click timer restarts
                // for any click event.
                if (e.a == ScriptLeftButton || e.a == ScriptRightButton) cursor.buttonFrame = e.a;
                ScriptClick(cursor, e.a);
                cursor.clickTimer = 0;
                break;
            // An end event does not advance nextEvent, so later calls meet it again and still give
            // 1.
            case TutorialEndEvent:
                return 1;
            default:
                break;
        }
        cursor.nextEvent++;
    }
    return 1;
}

void AdvanceTutorialCursor(int dt) {
    ScriptCursor& cursor = TutorialCursor;
    // The sum is taken in 64 bits, and past ScriptClickShowTime the timer is held there and the
    // picture goes back to no button. For example, 190 plus 16 ms gives 200 and frame 0, while 150
    // plus 16 gives 166.
    if (int64_t(cursor.clickTimer) + dt > ScriptClickShowTime) {
        cursor.clickTimer = ScriptClickShowTime;
        cursor.buttonFrame = 0;
    } else {
        cursor.clickTimer += dt;
    }
    AdvanceScriptCursorMove(cursor, dt);
}

void DrawTutorial() {
    DrawImage(FrameX, FrameY, TutorialFrameImage, 0);
    unsigned int black = PackColor(0, 0, 0);
    for (int i = 0; i < TutorialTextLines; i++) {
        if (TutorialText[i][0] != 0) DrawTextAt(TextX, TextY[i], TutorialText[i], black, 0);
    }
    int x = 0, y = 0;
    ScriptCursorPoint(TutorialCursor, &x, &y);
    DrawImage(x, y, TutorialCursorImage, 1);
    int frame = TutorialCursor.buttonFrame;
    // Clamped so that any buttonFrame picks one of the three mouse pictures.
    if (frame < 0 || frame > 2) frame = 0;
    DrawImage(MouseX, MouseY, MouseImages[frame], 1);
}
