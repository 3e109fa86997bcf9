// The demo replays: loading the ten files, running the chosen one's events on
// the demo clock, and drawing its cursor.
#include "play/demo.h"

#include <cstdio>
#include <cstring>

#include "kit/kit.h"
#include "play/script_scan.h"

DemoEvent DemoEvents[DemoCount][DemoEventCount];
BallSeed DemoBalls[DemoCount][BallCount];
int CurrentDemo = 0;
ScriptCursor DemoCursor;

namespace {
int DemoCursorImage = -1;

// One event line; e has been cleared (a cursor jump to (0, 0) at time 0).
void ParseDemoEvent(char* line, DemoEvent& e) {
    char* fields[5] = {};
    int count = SplitFields(line, ',', fields, 5);
    if (count >= 1) ScanDecimal(fields[0], &e.time, nullptr);
    if (count < 2) return;
    const char* word = fields[1];
    if (std::strcmp(word, "cursor") == 0) {
        e.kind = DemoCursorEvent;
        if (count >= 3) ScanDecimal(fields[2], &e.a, nullptr);
        if (count >= 4) ScanDecimal(fields[3], &e.b, nullptr);
        if (count >= 5) ScanDecimal(fields[4], &e.c, nullptr);
    } else if (std::strcmp(word, "click") == 0) {
        e.kind = DemoClickEvent;
        if (count >= 3) ScanDecimal(fields[2], &e.a, nullptr);
    } else if (std::strcmp(word, "end") == 0) {
        e.kind = DemoEndEvent;
    } else {
        e.kind = DemoOtherEvent;
    }
}

// Gives -1 when the file ended inside its ball section: then no later demo is
// read either.
int LoadDemoFile(int n) {
    char path[64];
    std::snprintf(path, sizeof path, "data/demo/demo%d.txt", n + 1);
    int handle = FileRead_openPath(path, 0);
    if (handle == 0) {
        DemoEvents[n][0].time = 0;
        DemoEvents[n][0].kind = DemoEndEvent;
        return 0;
    }
    if (ReadBallSection(handle, DemoBalls[n]) != 0) {
        FileRead_closeHandle(handle);
        return -1;
    }
    char line[ScriptLineSize];
    for (int i = 0; i < DemoEventCount; i++) {
        if (ReadEventLine(handle, line) != 0) break;
        ParseDemoEvent(line, DemoEvents[n][i]);
    }
    FileRead_closeHandle(handle);
    return 0;
}
}  // namespace

void LoadDemos() {
    std::memset(DemoEvents, 0, sizeof DemoEvents);
    std::memset(DemoBalls, 0, sizeof DemoBalls);
    DemoCursorImage = LoadImageFile("data/image/cursor.png", 0);
    for (int n = 0; n < DemoCount; n++) {
        if (LoadDemoFile(n) != 0) return;
    }
}

void StartDemo() {
    ResetBalls();
    CurrentDemo = RandomUpTo(DemoCount - 1);
    // A random source outside its range must not pick a table that is not there.
    if (CurrentDemo < 0 || CurrentDemo >= DemoCount) CurrentDemo = 0;
    PutSeedsOnBalls(DemoBalls[CurrentDemo]);
    RestScriptCursor(DemoCursor);
}

int RunDemoEvents(int clock) {
    ScriptCursor& cursor = DemoCursor;
    while (cursor.nextEvent >= 0 && cursor.nextEvent < DemoEventCount) {
        const DemoEvent& e = DemoEvents[CurrentDemo][cursor.nextEvent];
        if (e.time > clock) return 0;
        switch (e.kind) {
            case DemoCursorEvent:
                StartScriptCursorMove(cursor, e.a, e.b, e.c);
                break;
            case DemoClickEvent:
                ScriptClick(cursor, e.a);
                break;
            case DemoEndEvent:
                return 1;
            default:
                break;
        }
        cursor.nextEvent++;
    }
    return 1;
}

void AdvanceDemoCursor(int dt) { AdvanceScriptCursorMove(DemoCursor, dt); }

void DrawDemoCursor() {
    int x = 0, y = 0;
    ScriptCursorPoint(DemoCursor, &x, &y);
    DrawImage(x, y, DemoCursorImage, 1);
}
