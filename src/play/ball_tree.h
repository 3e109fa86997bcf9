// The playing field: a fixed pool of 100 balls that are also the nodes of one
// binary search tree ordered by a hidden key, and the pool of score pop-ups
// that a removal fills. Plain module state; nothing is ever allocated.
#pragma once

#include <cstdint>

constexpr int BallCount = 100;
constexpr int ScorePopupCount = 100;

// Where a ball waits before it is inserted: below the bottom edge of the window.
constexpr int BallParkX = 320;
constexpr int BallParkY = 500;

// A point hits a ball whose layout centre is at most this many pixels away.
constexpr int BallHitRadius = 15;

// One ball and its tree node. The links are the only non-int fields.
struct Ball {
    int32_t key;           // orders the tree; 0..99 when shuffled, anything from a script
    int32_t colour;        // 0..3; also the image frame (4 = grey); other values from scripts
    int32_t targetX;       // layout centre: where the ball is or is heading
    int32_t targetY;
    int32_t startX;        // where the current move began
    int32_t startY;
    int32_t moveElapsed;   // ms into the move
    int32_t moveDuration;  // ms the move takes
    int32_t falling;       // 1: part of a subtree that fell out of the tree
    int32_t fallDistance;  // pixels the ball falls (downwards)
    int32_t fallElapsed;   // ms into the fall
    int32_t fallDuration;  // ms the fall takes
    int32_t removed;       // 1: root of a fallen subtree (linked from nowhere)
    Ball* left;
    Ball* right;
};

// One score pop-up; the slot is free while duration <= 0.
struct ScorePopup {
    int32_t score;
    Ball* ball;            // the fallen subtree's root, whose drawn position it follows
    int32_t elapsed;
    int32_t duration;
};

// BallPool's index is the order of arrival: BallPool[n] is the (n+1)-th ball.
extern Ball BallPool[BallCount];
extern Ball* TreeRoot;     // null while the tree is empty
extern ScorePopup ScorePopups[ScorePopupCount];

// Empties the tree, puts every ball back to waiting with freshly shuffled keys
// (a permutation of 0..99) and colours (25 of each of 0..3), and frees every
// pop-up slot. Draws exactly 198 random numbers: RandomUpTo(99) down to
// RandomUpTo(1) for the keys, then the same again for the colours.
void ResetBalls();

// Links the ball into the tree by its key (left unlinked when the key is
// already there) and parks it at (320, 500) without a move.
void InsertBall(Ball& ball);

// The key of the first ball in pool order whose layout centre lies within 15
// pixels of (x, y) and that is not falling; -1 when none is.
int FindBallAt(int x, int y);

// Rotates the tree at the ball with this key: leftRotation 1 raises its right
// child, 0 its left child. False when the key is not in the tree or the child
// that would rise is missing; nothing changes then.
bool RotateBall(int key, int leftRotation);
bool RotateByKey(Ball*& link, int key, int leftRotation);
bool RotateAt(Ball*& link, int leftRotation);

// Removes every top-most subtree whose root and both children share a colour,
// in pre-order, sets it falling, fills a pop-up and returns the points of this
// call ((n - 2)^2 * 10 for n balls each). The tree must have been laid out
// since its links last changed: the fall starts from each root's targetY.
int RemoveMatches();
int RemoveMatchedSubtrees(Ball*& link);

int CountSubtree(const Ball* ball);
void StartSubtreeFall(Ball* ball, int distance, int duration);
int SubtreeHeight(const Ball* ball);
int TreeHeight();
