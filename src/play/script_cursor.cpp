/*
 * Drives the scripted mouse that the tutorial and the demo share. A move is a Lerp from start to
 * target over a duration, advanced by frame time, and a click rotates the ball under the
 * interpolated point. StartScriptCursorMove reads that point before overwriting start, so a move
 * begun halfway continues from where the cursor is.
 */
#include "play/script_cursor.h"

#include <climits>

#include "play/lerp.h"
#include "shell/sound_bank.h"

int SaturatingAdd(int a, int b) {
    int64_t sum = int64_t(a) + b;
    if (sum > INT_MAX) return INT_MAX;
    if (sum < INT_MIN) return INT_MIN;
    return int(sum);
}

void PutSeedsOnBalls(const BallSeed* seeds) {
    for (int i = 0; i < BallCount; i++) {
        BallPool[i].key = seeds[i].key;
        BallPool[i].colour = seeds[i].colour;
    }
}

// Start and target both hold the rest point and elapsed equals duration, so the move counts as
// finished there.
void RestScriptCursor(ScriptCursor& cursor) {
    cursor.targetX = cursor.startX = ScriptCursorRestX;
    cursor.targetY = cursor.startY = ScriptCursorRestY;
    cursor.moveDuration = cursor.moveElapsed = 1;
    cursor.nextEvent = 0;
}

void ScriptCursorPoint(const ScriptCursor& cursor, int* x, int* y) {
    *x = Lerp(cursor.startX, cursor.targetX, cursor.moveElapsed, cursor.moveDuration);
    *y = Lerp(cursor.startY, cursor.targetY, cursor.moveElapsed, cursor.moveDuration);
}

void StartScriptCursorMove(ScriptCursor& cursor, int x, int y, int duration) {
    int x0 = 0, y0 = 0;
    ScriptCursorPoint(cursor, &x0, &y0);
    cursor.startX = x0;
    cursor.startY = y0;
    cursor.targetX = x;
    cursor.targetY = y;
    cursor.moveElapsed = 0;
    cursor.moveDuration = duration;
}

// For example, 450 of 500 ms elapsed plus 100 ms ends at 500.
void AdvanceScriptCursorMove(ScriptCursor& cursor, int dt) {
    cursor.moveElapsed = SaturatingAdd(cursor.moveElapsed, dt);
    if (cursor.moveElapsed > cursor.moveDuration) cursor.moveElapsed = cursor.moveDuration;
}

bool ScriptClick(const ScriptCursor& cursor, int button) {
    if (button != ScriptLeftButton && button != ScriptRightButton) return false;
    int x = 0, y = 0;
    ScriptCursorPoint(cursor, &x, &y);
    int key = FindBallAt(x, y);
    if (key < 0 || !RotateBall(key, button == ScriptLeftButton ? 1 : 0)) return false;
    RequestSoundEffect(SoundRotate);
    return true;
}
