// The rule explanation: a game that plays itself from data/tutorial_script.txt,
// showing three lines of text at a time and moving and clicking a drawn mouse.
#pragma once

#include "play/script_cursor.h"

constexpr int TutorialEventCount = 100;
constexpr int TutorialTextLines = 3;
constexpr int TutorialTextSize = 200;

enum TutorialEventKind { TutorialTextEvent = 0, TutorialCursorEvent = 1, TutorialClickEvent = 2, TutorialEndEvent = 3, TutorialOtherEvent = 4 };

struct TutorialEvent {
    int time;  // ms of the tutorial clock
    int kind;  // TutorialEventKind
    int a;     // cursor: target x; click: the button
    int b;     // cursor: target y
    int c;     // cursor: duration in ms
    char line[TutorialTextLines][TutorialTextSize];  // text: Shift-JIS lines
};

extern TutorialEvent TutorialEvents[TutorialEventCount];
extern BallSeed TutorialBalls[BallCount];
extern char TutorialText[TutorialTextLines][TutorialTextSize];  // the lines on screen
extern ScriptCursor TutorialCursor;

void LoadTutorialScript();
void StartTutorial();
// Runs the events due by the tutorial clock; 1 when the script is over.
int RunTutorialEvents(int clock);
void AdvanceTutorialCursor(int dt);
void DrawTutorial();
