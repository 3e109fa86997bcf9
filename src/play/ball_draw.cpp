// Drawing of the balls through the media kit.
#include "play/ball_draw.h"

#include "kit/kit.h"
#include "play/ball_layout.h"
#include "play/lerp.h"

// -1 until loaded: the kit draws nothing for it.
int BallImages[BallFrameCount] = {-1, -1, -1, -1, -1};

static const int PreviewAlpha = 112;

int BallFrame(int colour, int grey) {
    if (grey != 0 || colour < 0 || colour >= BallFrameCount) return BallGreyFrame;
    return colour;
}

void LoadBallImages() {
    LoadDividedImage("data/image/balls.png", BallFrameCount, BallFrameCount, 1, 30, 30, BallImages, 0);
}

void DrawSubtree(const Ball* ball, int grey) {
    if (ball == nullptr) return;
    unsigned int white = PackColor(255, 255, 255);
    int x, y;
    GetBallPosition(*ball, &x, &y);
    // Lines first, so the ball covers the ends of the lines to its children and parent.
    if (ball->left != nullptr) {
        int cx, cy;
        GetBallPosition(*ball->left, &cx, &cy);
        DrawLineSegment(x, y, cx, cy, white, 1);
    }
    if (ball->right != nullptr) {
        int cx, cy;
        GetBallPosition(*ball->right, &cx, &cy);
        DrawLineSegment(x, y, cx, cy, white, 1);
    }
    if (ball == TreeRoot) DrawLineSegment(KitScreenWidth / 2, 0, x, y, white, 1);
    DrawImage(x - 15, y - 15, BallImages[BallFrame(ball->colour, grey)], 1);
    // Recursion depth is bounded by the 100 balls of the pool.
    DrawSubtree(ball->left, grey);
    DrawSubtree(ball->right, grey);
}

void DrawBalls(int grey) {
    if (TreeRoot != nullptr) DrawSubtree(TreeRoot, grey);
    for (int i = 0; i < BallCount; i++) {
        if (BallPool[i].removed == 1) DrawSubtree(&BallPool[i], grey);
    }
}

bool NextBallPreviewCorner(const Ball* next, int* left, int* top) {
    if (next == nullptr) return false;
    if (TreeRoot == nullptr) {
        int x, y;
        BallPlace(0, 0, &x, &y);
        *left = x - 15;
        *top = y - 15;
        return true;
    }
    // The walk of InsertBall, keeping the level and position of the ball visited.
    const Ball* p = TreeRoot;
    int level = 0, position = 0;
    int placeLevel, placePosition;
    for (;;) {
        if (p->key == next->key) {
            placeLevel = level;
            placePosition = position;
            break;
        }
        int right = p->key < next->key ? 1 : 0;
        const Ball* child = right != 0 ? p->right : p->left;
        placeLevel = level + 1;
        placePosition = ChildPosition(level, position, right);
        if (child == nullptr) break;
        level = placeLevel;
        position = placePosition;
        p = child;
    }
    int px, py;
    BallPlace(placeLevel, placePosition, &px, &py);
    // Hang below a parent that is still gliding: offset by p's lag behind its target.
    int dx = Lerp(p->startX, p->targetX, p->moveElapsed, p->moveDuration) - p->targetX;
    int dy = Lerp(p->startY, p->targetY, p->moveElapsed, p->moveDuration) - p->targetY;
    *left = px + dx - 15;
    *top = py + dy - 15;
    return true;
}

void DrawNextBallPreview(const Ball* next) {
    int left, top;
    if (!NextBallPreviewCorner(next, &left, &top)) return;
    SetBlend(1, PreviewAlpha);
    DrawImage(left, top, BallImages[BallFrame(next->colour, 0)], 1);
    SetBlend(0, 0);
}

void DrawScorePopups() {
    unsigned int white = PackColor(255, 255, 255);
    for (int i = 0; i < ScorePopupCount; i++) {
        const ScorePopup& p = ScorePopups[i];
        if (p.duration <= 0 || p.elapsed >= p.duration || p.ball == nullptr) continue;
        int x, y;
        GetBallPosition(*p.ball, &x, &y);
        int w = MeasureFormattedText("%d", p.score);
        DrawFormattedText(x - w / 2, y - 15 - QueryFontSize() - 3, white, "%d", p.score);
    }
}
