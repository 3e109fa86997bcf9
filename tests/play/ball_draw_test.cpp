// Drawing the balls on the headless kit: a known scene against its committed
// reference picture, and the rules of drawing checked against frames drawn
// with plain kit calls at hand-computed places.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "ball_fixture.h"
#include "common/reference_image.h"
#include "kit/kit.h"
#include "kit/kit_headless.h"
#include "play/ball_draw.h"
#include "play/ball_layout.h"
#include "play/ball_tree.h"

namespace {

using Frame = std::vector<uint32_t>;

Frame TakeFrame() {
    const uint32_t* p = KitFramePixels();
    Frame f(p, p + KitScreenWidth * KitScreenHeight);
    for (uint32_t& px : f) px &= 0x00FFFFFFu;
    return f;
}

int LitPixels(const Frame& f) {
    int lit = 0;
    for (uint32_t px : f) lit += px != 0;
    return lit;
}

class BallDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        KitUseHeadless(1);
        SetWindowTitle("Vantrel ball drawing test");
        ASSERT_NE(KitInit(), -1);
        SetBlend(0, 0);
        SetBrightness(255, 255, 255);
        ClearScreen(nullptr);
        LoadBallImages();
        for (int h : BallImages) ASSERT_NE(h, -1) << "data/image/balls.png is needed";
    }
    void TearDown() override { KitShutdown(); }

    static unsigned White() { return PackColor(255, 255, 255); }
};

// The scene of the reference picture: a tree at rest and in motion, a falling
// subtree, a script colour, an unlinked ball and the next ball's preview.
Ball* BuildReferenceScene() {
    BuildTree({{50, 0}, {25, 1}, {75, 2}, {12, 9}, {37, 3}, {62, 1}, {87, 3}, {6, 2}, {30, 3}, {40, 3},
               {80, 0}, {95, 1}});
    // 50(25(12(6,-),37(30,40)),75(62,87(80,95))): 37's triple falls from level 2.
    EXPECT_EQ(RemoveMatches(), 10);
    AdvanceBallTimers(300);
    BallPool[12].key = 62;  // taken: stays unlinked and unseen
    BallPool[12].colour = 0;
    InsertBall(BallPool[12]);
    EXPECT_TRUE(RotateBall(75, 1));  // 87 rises: 50(25(12(6,-),-),87(75(62,80),95))
    LayoutTree();
    AdvanceBallTimers(100);  // the glides are half-way, the fall 400 ms in
    Ball* next = &BallPool[13];
    next->key = 99;  // right of the gliding 95
    next->colour = 1;
    return next;
}

TEST_F(BallDrawTest, AKnownSceneMatchesItsReferencePicture) {
    Ball* next = BuildReferenceScene();
    ClearScreen(nullptr);
    DrawBalls(0);
    DrawNextBallPreview(next);
    ExpectFrameMatchesReference("balls_scene");
}

TEST_F(BallDrawTest, ATreeAtRestIsLinesThenBallsInPreOrder) {
    BuildTree({{50, 0}, {30, 1}, {70, 2}, {20, 3}});
    DrawBalls(0);
    Frame drawn = TakeFrame();

    ClearScreen(nullptr);
    // Root: lines to its children and to the top edge, then the ball over them.
    DrawLineSegment(320, 30, 213, 80, White(), 1);
    DrawLineSegment(320, 30, 426, 80, White(), 1);
    DrawLineSegment(320, 0, 320, 30, White(), 1);
    DrawImage(305, 15, BallImages[0], 1);
    DrawLineSegment(213, 80, 128, 130, White(), 1);
    DrawImage(198, 65, BallImages[1], 1);
    DrawImage(113, 115, BallImages[3], 1);
    DrawImage(411, 65, BallImages[2], 1);
    Frame expected = TakeFrame();
    EXPECT_GT(LitPixels(expected), 4 * 500);
    EXPECT_TRUE(drawn == expected);
}

TEST_F(BallDrawTest, FallenSubtreesAreDrawnAfterTheTreeWithoutALineToTheTop) {
    BuildTree({{50, 1}, {30, 0}, {70, 2}, {20, 0}, {40, 0}});
    ASSERT_EQ(RemoveMatches(), 10);  // 30, 20, 40 fall from level 1
    AdvanceBallTimers(700);          // 420 * 700 / 1400 = 210 pixels down
    DrawBalls(0);
    Frame drawn = TakeFrame();

    ClearScreen(nullptr);
    DrawLineSegment(320, 30, 426, 80, White(), 1);
    DrawLineSegment(320, 0, 320, 30, White(), 1);
    DrawImage(305, 15, BallImages[1], 1);
    DrawImage(411, 65, BallImages[2], 1);
    DrawLineSegment(213, 290, 128, 340, White(), 1);
    DrawLineSegment(213, 290, 256, 340, White(), 1);
    DrawImage(198, 275, BallImages[0], 1);
    DrawImage(113, 325, BallImages[0], 1);
    DrawImage(241, 325, BallImages[0], 1);
    EXPECT_TRUE(drawn == TakeFrame());
}

// Puts a ball at rest on (x, y) without going through the layout.
void PlaceAt(Ball& b, int x, int y) {
    b.startX = b.targetX = x;
    b.startY = b.targetY = y;
    b.moveElapsed = b.moveDuration = 1;
}

// Where balls overlap, the order of painting shows: each ball over its parent,
// a whole left subtree before the right one (pre-order, not level by level),
// and the fallen subtrees after the tree, in pool order.
TEST_F(BallDrawTest, OverlappingBallsShowThePreOrderWithFallenSubtreesOnTop) {
    BuildTree({{50, 0}, {30, 1}, {20, 2}, {70, 3}}, false);  // 50(30(20,-),70)
    ASSERT_EQ(Shape(TreeRoot), "50(30(20,-),70)");
    PlaceAt(*BallWithKey(50), 300, 100);
    PlaceAt(*BallWithKey(30), 285, 110);  // over its parent
    PlaceAt(*BallWithKey(20), 340, 150);
    PlaceAt(*BallWithKey(70), 355, 150);  // a level-order walk would put 20 over it
    Ball& fallen1 = BallPool[4];
    Ball& fallen2 = BallPool[5];
    for (Ball* f : {&fallen1, &fallen2}) {
        f->removed = 1;
        f->falling = 1;
        f->fallDistance = 0;
        f->fallElapsed = 0;
        f->fallDuration = 0;
    }
    fallen1.colour = 4;
    fallen2.colour = 1;
    PlaceAt(fallen1, 310, 105);  // over 50 and 30
    PlaceAt(fallen2, 320, 112);  // over the first fallen ball
    ClearScreen(nullptr);
    DrawBalls(0);
    Frame drawn = TakeFrame();

    auto paint = [&](bool preOrder) {
        ClearScreen(nullptr);
        DrawLineSegment(300, 100, 285, 110, White(), 1);
        DrawLineSegment(300, 100, 355, 150, White(), 1);
        DrawLineSegment(320, 0, 300, 100, White(), 1);
        DrawImage(285, 85, BallImages[0], 1);
        DrawLineSegment(285, 110, 340, 150, White(), 1);
        DrawImage(270, 95, BallImages[1], 1);
        if (preOrder) {
            DrawImage(325, 135, BallImages[2], 1);
            DrawImage(340, 135, BallImages[3], 1);
        } else {
            DrawImage(340, 135, BallImages[3], 1);
            DrawImage(325, 135, BallImages[2], 1);
        }
        DrawImage(295, 90, BallImages[4], 1);
        DrawImage(305, 97, BallImages[1], 1);
        return TakeFrame();
    };
    Frame expected = paint(true);
    EXPECT_TRUE(drawn == expected);
    EXPECT_FALSE(paint(false) == expected) << "the overlap must show the order";

    // Fallen subtrees drawn before the tree would lie under it.
    fallen1.removed = 0;
    fallen2.removed = 0;
    ClearScreen(nullptr);
    DrawImage(295, 90, BallImages[4], 1);
    DrawImage(305, 97, BallImages[1], 1);
    DrawBalls(0);
    EXPECT_FALSE(TakeFrame() == expected);
}

TEST_F(BallDrawTest, GreyDrawsEveryBallFallingOnesTooInTheGreyFrame) {
    BuildReferenceScene();
    ClearScreen(nullptr);
    DrawBalls(1);
    Frame grey = TakeFrame();
    for (Ball& b : BallPool) b.colour = BallGreyFrame;
    ClearScreen(nullptr);
    DrawBalls(0);
    Frame expected = TakeFrame();
    EXPECT_GT(LitPixels(expected), 9 * 500);
    EXPECT_TRUE(grey == expected);
}

TEST_F(BallDrawTest, ColoursWithoutAFrameAreDrawnGrey) {
    const int scriptColours[] = {5, -1, INT_MAX, INT_MIN};
    BuildTree({{50, 4}, {30, 4}, {70, 1}});
    DrawBalls(0);
    Frame expected = TakeFrame();
    for (int colour : scriptColours) {
        BuildTree({{50, colour}, {30, colour}, {70, 1}});
        ClearScreen(nullptr);
        DrawBalls(0);
        EXPECT_TRUE(TakeFrame() == expected) << colour;
        ClearScreen(nullptr);
        DrawNextBallPreview(&BallPool[0]);  // on the root, translucent grey
        Frame preview = TakeFrame();
        ClearScreen(nullptr);
        SetBlend(1, 112);
        DrawImage(305, 15, BallImages[BallGreyFrame], 1);
        SetBlend(0, 0);
        EXPECT_TRUE(preview == TakeFrame()) << colour;
    }
}

TEST_F(BallDrawTest, ThePreviewIsTranslucentAndLeavesDrawingOpaque) {
    BuildTree({{50, 0}});
    Ball& next = BallPool[1];
    next.key = 30;
    next.colour = 2;
    DrawBalls(0);
    DrawNextBallPreview(&next);
    DrawImage(500, 400, BallImages[3], 1);  // must come out opaque
    Frame drawn = TakeFrame();

    ClearScreen(nullptr);
    DrawBalls(0);
    SetBlend(1, 112);
    DrawImage(198, 65, BallImages[2], 1);
    SetBlend(0, 0);
    DrawImage(500, 400, BallImages[3], 1);
    EXPECT_TRUE(drawn == TakeFrame());

    // Not a plain opaque ball: the blend really took effect.
    ClearScreen(nullptr);
    DrawBalls(0);
    DrawImage(198, 65, BallImages[2], 1);
    DrawImage(500, 400, BallImages[3], 1);
    EXPECT_FALSE(drawn == TakeFrame());

    ClearScreen(nullptr);
    DrawNextBallPreview(nullptr);
    EXPECT_EQ(LitPixels(TakeFrame()), 0);
}

TEST_F(BallDrawTest, APopUpShowsItsPointsAboveTheFallingRootUntilTheFallEnds) {
    BuildTree({{50, 0}, {30, 0}, {70, 0}});
    ASSERT_EQ(RemoveMatches(), 10);  // falls 470 pixels over 1566 ms
    AdvanceBallTimers(500);
    AdvanceScorePopups(500);
    ClearScreen(nullptr);
    DrawScorePopups();
    Frame drawn = TakeFrame();

    // The root is drawn at (320, 30 + 470 * 500 / 1566) = (320, 180); the text
    // cell's bottom lies 3 pixels above the ball's top edge.
    int w = MeasureFormattedText("%d", 10);
    ClearScreen(nullptr);
    DrawFormattedText(320 - w / 2, 180 - 15 - 16 - 3, White(), "%d", 10);
    Frame expected = TakeFrame();
    ASSERT_GT(LitPixels(expected), 0) << "the default font draws nothing";
    EXPECT_TRUE(drawn == expected);

    AdvanceBallTimers(1065);
    AdvanceScorePopups(1065);  // 1 ms left: still shown
    ClearScreen(nullptr);
    DrawScorePopups();
    EXPECT_GT(LitPixels(TakeFrame()), 0);
    AdvanceScorePopups(1);  // elapsed reaches duration: gone in this frame
    ClearScreen(nullptr);
    DrawScorePopups();
    EXPECT_EQ(LitPixels(TakeFrame()), 0);
}

TEST_F(BallDrawTest, AFreePopUpSlotIsNeverDrawn) {
    BuildTree({{50, 0}, {30, 1}, {70, 2}});
    ScorePopups[4] = ScorePopup{123, TreeRoot, -50, 0};
    ScorePopups[5] = ScorePopup{456, TreeRoot, -50, -10};
    ClearScreen(nullptr);
    DrawScorePopups();
    EXPECT_EQ(LitPixels(TakeFrame()), 0);
    ScorePopups[6] = ScorePopup{789, TreeRoot, 0, 10};
    DrawScorePopups();
    EXPECT_GT(LitPixels(TakeFrame()), 0);
}

TEST_F(BallDrawTest, TheFiveFramesAreDistinct30PixelCells) {
    Frame cells[BallFrameCount];
    for (int i = 0; i < BallFrameCount; i++) {
        int w = 0, h = 0;
        ASSERT_EQ(QueryImageSize(BallImages[i], &w, &h), 0);
        EXPECT_EQ(w, 30);
        EXPECT_EQ(h, 30);
        ClearScreen(nullptr);
        DrawImage(0, 0, BallImages[i], 1);
        cells[i] = TakeFrame();
        EXPECT_EQ(cells[i][0], 0u) << "frame " << i << ": corners are transparent";
        EXPECT_NE(cells[i][15 * KitScreenWidth + 15], 0u) << "frame " << i;
        for (int j = 0; j < i; j++) EXPECT_FALSE(cells[i] == cells[j]) << i << " and " << j;
    }
}

TEST_F(BallDrawTest, WithoutTheImageFileOnlyTheLinesAreDrawn) {
    char folder[] = "/tmp/vantrel-balls-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(folder), 0);
    LoadBallImages();
    ASSERT_EQ(chdir(previous), 0);
    rmdir(folder);
    for (int h : BallImages) EXPECT_EQ(h, -1);

    BuildTree({{50, 0}, {30, 1}});
    ClearScreen(nullptr);
    DrawBalls(0);
    DrawNextBallPreview(&BallPool[5]);
    Frame drawn = TakeFrame();
    ClearScreen(nullptr);
    DrawLineSegment(320, 30, 213, 80, White(), 1);
    DrawLineSegment(320, 0, 320, 30, White(), 1);
    EXPECT_TRUE(drawn == TakeFrame());
}

}  // namespace
