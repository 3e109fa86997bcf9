// The demo: one of ten recorded replays, chosen at random, that click the tree
// with a drawn cursor on the demo's own clock.
#pragma once

#include "play/script_cursor.h"

constexpr int DemoCount = 10;
constexpr int DemoEventCount = 2000;

enum DemoEventKind { DemoCursorEvent = 0, DemoClickEvent = 1, DemoEndEvent = 2, DemoOtherEvent = 3 };

struct DemoEvent {
    int time;  // ms of the demo clock
    int kind;  // DemoEventKind
    int a;     // cursor: target x; click: the button
    int b;     // cursor: target y
    int c;     // cursor: duration in ms
};

extern DemoEvent DemoEvents[DemoCount][DemoEventCount];
extern BallSeed DemoBalls[DemoCount][BallCount];
extern int CurrentDemo;
extern ScriptCursor DemoCursor;

void LoadDemos();
// Resets the balls, then picks the demo with RandomUpTo(9), after the reset's
// own 198 draws, and puts its balls on the pool.
void StartDemo();
// Runs the events due by the demo clock; 1 when the demo is over.
int RunDemoEvents(int clock);
void AdvanceDemoCursor(int dt);
void DrawDemoCursor();
