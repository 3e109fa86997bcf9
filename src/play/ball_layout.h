// Places of the balls on the screen and their move and fall animation.
#pragma once

#include "play/ball_tree.h"

// A ball whose place changes glides there over this many milliseconds.
constexpr int BallMoveDuration = 200;

// Below this level the place formula would overflow 32-bit ints; deeper balls
// take the column of their ancestor on this level (their y still follows their
// own level), which only a script that keeps rotating after game over reaches.
constexpr int BallDeepestColumnLevel = 21;

// The place of level `level` (root 0), position `position` (0 at the left):
// x = (position + 1) * 640 / (2^level + 1), y = 50 * level + 30.
void BallPlace(int level, int position, int* x, int* y);
// The position of a child on the next level (2i + right), kept within the
// columns of BallDeepestColumnLevel.
int ChildPosition(int level, int position, int right);

// The drawn centre of a ball: its point along the current move, plus the fall.
void GetBallPosition(const Ball& ball, int* x, int* y);

// Gives every ball of the tree its place; a ball whose place changed starts a
// 200 ms glide from the point it has reached.
void LayoutTree();
void LayoutSubtree(Ball* ball, int level, int position);

// Advance the move and fall timers of all 100 balls, and the pop-up timers.
void AdvanceBallTimers(int dt);
void AdvanceScorePopups(int dt);
