// What the tutorial and the demo replays share: the scripted balls, the drawn
// cursor that moves and clicks like a player's mouse, and the clicks
// themselves, which rotate through the same hit test and rotation as a
// player's.
#pragma once

#include <cstdint>

#include "play/ball_tree.h"

// A scripted ball: the key and colour of one ball of the pool.
struct BallSeed {
    int32_t key;
    int32_t colour;
};

// The scripted mouse cursor. Its current point is the Lerp of start and target
// by the move's timers, on both axes.
struct ScriptCursor {
    int targetX;
    int startX;
    int targetY;
    int startY;
    int moveDuration;
    int moveElapsed;
    int nextEvent;    // index of the next event to run
    int buttonFrame;  // mouse picture: 0 no button, 1 left, 2 right (tutorial only)
    int clickTimer;   // ms since the last click, held at ScriptClickShowTime (tutorial only)
};

// Where a script's cursor rests when its game starts.
constexpr int ScriptCursorRestX = 350;
constexpr int ScriptCursorRestY = 150;

// The mouse picture shows the pressed button this long after a click.
constexpr int ScriptClickShowTime = 200;

// Buttons of a click event.
constexpr int ScriptLeftButton = 1;
constexpr int ScriptRightButton = 2;

// Gives the pool's balls the scripted keys and colours, in arrival order.
void PutSeedsOnBalls(const BallSeed* seeds);

// Puts the cursor at rest on its starting point with the first event next;
// buttonFrame and clickTimer are left as they were.
void RestScriptCursor(ScriptCursor& cursor);

void ScriptCursorPoint(const ScriptCursor& cursor, int* x, int* y);

// A cursor event: the move starts from the point reached so far. A duration of
// 0 or less puts the cursor on the target at once.
void StartScriptCursorMove(ScriptCursor& cursor, int x, int y, int duration);

// Advances the move by dt ms, stopping at its end.
void AdvanceScriptCursorMove(ScriptCursor& cursor, int dt);

// A click at the cursor's point: button 1 rotates left, 2 right, anything else
// nothing. Requests the rotate sound and gives true when the tree changed.
bool ScriptClick(const ScriptCursor& cursor, int button);

// a + b within the int range: clocks and timers stop at the ends instead of
// wrapping, whatever a script or a long pause feeds them.
int SaturatingAdd(int a, int b);
