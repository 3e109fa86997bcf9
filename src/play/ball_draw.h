// Painting the balls: the tree with its lines, the falling subtrees, the
// translucent preview of the next ball and the score pop-ups.
#pragma once

#include "play/ball_tree.h"

constexpr int BallFrameCount = 5;
constexpr int BallGreyFrame = 4;  // every ball is drawn in it after a game over

// The five 30x30 frames of data/image/balls.png: colours 0..3 and the grey frame.
extern int BallImages[BallFrameCount];

// The frame a ball is drawn with: the grey frame when grey is set, and also for
// a colour without a frame of its own (a script may give any int).
int BallFrame(int colour, int grey);

// Loads BallImages once at start-up; a missing file only leaves the balls unseen.
void LoadBallImages();

// The tree, then every fallen subtree over it; grey 1 draws all in the grey frame.
void DrawBalls(int grey);
void DrawSubtree(const Ball* ball, int grey);
// The next ball at 112/255 opacity where InsertBall would put it; null: nothing.
void DrawNextBallPreview(const Ball* next);
// The preview's top-left corner: the place InsertBall would give the ball (on
// the ball with an equal key), shifted by the last ball visited's lag behind
// its target so that it hangs below a gliding parent. False for no ball.
bool NextBallPreviewCorner(const Ball* next, int* left, int* top);
// The points of each live pop-up, centred above its ball.
void DrawScorePopups();
