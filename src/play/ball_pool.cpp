// The pool of balls: reset and shuffle for a new game, insertion by key and the
// hit test that turns a click into a ball.
#include "play/ball_tree.h"

#include <cstdint>
#include "kit/kit.h"

Ball BallPool[BallCount];
Ball* TreeRoot = nullptr;
ScorePopup ScorePopups[ScorePopupCount];

void ResetBalls() {
    TreeRoot = nullptr;
    for (int i = 0; i < BallCount; i++) {
        Ball& b = BallPool[i];
        b.key = i;
        b.colour = i % 4;
        b.left = b.right = nullptr;
        b.removed = 0;
        b.falling = 0;
        b.targetX = BallParkX;
        b.targetY = BallParkY;
        // A finished move: the ball is drawn at its target whatever start holds.
        b.moveElapsed = 1;
        b.moveDuration = 1;
        ScorePopups[i].elapsed = 0;
        ScorePopups[i].duration = 0;
    }
    // Two independent shuffles, all key draws first: tests and the recorded
    // demos depend on this exact order of the 198 random numbers.
    for (int n = BallCount - 1; n >= 1; n--) {
        int j = RandomUpTo(n);
        int32_t k = BallPool[n].key;
        BallPool[n].key = BallPool[j].key;
        BallPool[j].key = k;
    }
    for (int n = BallCount - 1; n >= 1; n--) {
        int j = RandomUpTo(n);
        int32_t c = BallPool[n].colour;
        BallPool[n].colour = BallPool[j].colour;
        BallPool[j].colour = c;
    }
}

void InsertBall(Ball& ball) {
    Ball** link = &TreeRoot;
    while (*link != nullptr) {
        Ball* p = *link;
        if (p->key < ball.key) {
            link = &p->right;
        } else if (p->key > ball.key) {
            link = &p->left;
        } else {
            link = nullptr;  // the key is taken: the ball stays unlinked
            break;
        }
    }
    if (link != nullptr) *link = &ball;
    ball.removed = 0;
    ball.falling = 0;
    ball.startX = ball.targetX = BallParkX;
    ball.startY = ball.targetY = BallParkY;
    ball.moveElapsed = ball.moveDuration = 1;
}

int FindBallAt(int x, int y) {
    for (int i = 0; i < BallCount; i++) {
        const Ball& b = BallPool[i];
        if (b.falling != 0) continue;
        // Mouse and script points are any ints: work in 64 bits and reject far
        // points before squaring, so the squares cannot overflow either.
        int64_t dx = int64_t(b.targetX) - x;
        int64_t dy = int64_t(b.targetY) - y;
        if (dx < -BallHitRadius || dx > BallHitRadius || dy < -BallHitRadius || dy > BallHitRadius)
            continue;
        if (dx * dx + dy * dy <= int64_t(BallHitRadius) * BallHitRadius) return b.key;
    }
    return -1;
}
