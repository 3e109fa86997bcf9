// Layout of the tree by level and position, and the per-frame timers.
#include "play/ball_layout.h"

#include <cstdint>
#include "kit/kit.h"
#include "play/lerp.h"

void BallPlace(int level, int position, int* x, int* y) {
    int columnLevel = level < BallDeepestColumnLevel ? level : BallDeepestColumnLevel;
    // Up to level 21: (2^21) * 640 < 2^31, so the product stays within an int.
    *x = (position + 1) * KitScreenWidth / ((1 << columnLevel) + 1);
    *y = 50 * level + 30;
}

int ChildPosition(int level, int position, int right) {
    if (level >= BallDeepestColumnLevel) return position;
    return 2 * position + (right != 0 ? 1 : 0);
}

void GetBallPosition(const Ball& ball, int* x, int* y) {
    *x = Lerp(ball.startX, ball.targetX, ball.moveElapsed, ball.moveDuration);
    *y = Lerp(ball.startY, ball.targetY, ball.moveElapsed, ball.moveDuration);
    if (ball.falling == 1) *y += Lerp(0, ball.fallDistance, ball.fallElapsed, ball.fallDuration);
}

void LayoutSubtree(Ball* ball, int level, int position) {
    if (ball == nullptr) return;
    int x, y;
    BallPlace(level, position, &x, &y);
    if (x != ball->targetX || y != ball->targetY) {
        // Start from the point reached so far: a redirected ball turns there.
        ball->startX = Lerp(ball->startX, ball->targetX, ball->moveElapsed, ball->moveDuration);
        ball->startY = Lerp(ball->startY, ball->targetY, ball->moveElapsed, ball->moveDuration);
        ball->targetX = x;
        ball->targetY = y;
        ball->moveElapsed = 0;
        ball->moveDuration = BallMoveDuration;
    }
    // Recursion depth is bounded by the 100 balls of the pool.
    LayoutSubtree(ball->left, level + 1, ChildPosition(level, position, 0));
    LayoutSubtree(ball->right, level + 1, ChildPosition(level, position, 1));
}

void LayoutTree() { LayoutSubtree(TreeRoot, 0, 0); }

// elapsed + dt, lowered to duration; computed in 64 bits because script time
// steps can be any int, and kept within an int at the low end too.
static int32_t AdvanceTimer(int32_t elapsed, int dt, int32_t duration) {
    int64_t t = int64_t(elapsed) + dt;
    if (t > duration) t = duration;
    if (t < INT32_MIN) t = INT32_MIN;
    return int32_t(t);
}

void AdvanceBallTimers(int dt) {
    for (int i = 0; i < BallCount; i++) {
        Ball& b = BallPool[i];
        b.moveElapsed = AdvanceTimer(b.moveElapsed, dt, b.moveDuration);
        if (b.falling == 1) b.fallElapsed = AdvanceTimer(b.fallElapsed, dt, b.fallDuration);
    }
}

void AdvanceScorePopups(int dt) {
    for (int i = 0; i < ScorePopupCount; i++) {
        ScorePopup& p = ScorePopups[i];
        p.elapsed = AdvanceTimer(p.elapsed, dt, p.duration);
    }
}
