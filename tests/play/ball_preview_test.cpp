// Where the next ball's preview hangs, and which frame a ball is drawn with.
#include <gtest/gtest.h>

#include <climits>

#include "ball_fixture.h"
#include "play/ball_draw.h"
#include "play/ball_layout.h"
#include "play/ball_tree.h"

namespace {

struct PreviewCase {
    const char* name;
    int key;
    int left, top;
};

TEST(NextBallPreviewCorner, LiesAtTheInsertPlaceOfATreeAtRest) {
    const PreviewCase cases[] = {
        {"LeftOfTheRoot", 30, 198, 65},    // tree: 50 alone
        {"RightOfTheRoot", 70, 411, 65},
        {"OnTheRootForItsKey", 50, 305, 15},
    };
    for (const PreviewCase& c : cases) {
        BuildKeys({50});
        Ball& next = BallPool[1];
        next.key = c.key;
        int left = -1, top = -1;
        ASSERT_TRUE(NextBallPreviewCorner(&next, &left, &top)) << c.name;
        EXPECT_EQ(left, c.left) << c.name;
        EXPECT_EQ(top, c.top) << c.name;
    }
}

TEST(NextBallPreviewCorner, WalksDownLikeInsertBall) {
    const PreviewCase cases[] = {
        // tree: 50(30,70(-,90))
        {"LeftLeft", 10, 128 - 15, 115},
        {"LeftRight", 40, 256 - 15, 115},
        {"RightLeft", 60, 384 - 15, 115},
        {"EqualInner", 70, 426 - 15, 65},
        {"EqualLeaf", 90, 512 - 15, 115},
        {"BelowALeafLeft", 80, 497 - 15, 165},   // level 3, position 6
        {"BelowALeafRight", 95, 568 - 15, 165},  // level 3, position 7
        {"ExtremeLowKey", INT_MIN, 128 - 15, 115},
        {"ExtremeHighKey", INT_MAX, 568 - 15, 165},
    };
    for (const PreviewCase& c : cases) {
        BuildKeys({50, 30, 70, 90});
        Ball& next = BallPool[10];
        next.key = c.key;
        int left, top;
        ASSERT_TRUE(NextBallPreviewCorner(&next, &left, &top)) << c.name;
        EXPECT_EQ(left, c.left) << c.name;
        EXPECT_EQ(top, c.top) << c.name;
    }
}

TEST(NextBallPreviewCorner, EmptyTreeAndNoBall) {
    ResetFixturePool();
    int left = -1, top = -1;
    ASSERT_TRUE(NextBallPreviewCorner(&BallPool[0], &left, &top));
    EXPECT_EQ(left, 305);
    EXPECT_EQ(top, 15);
    EXPECT_FALSE(NextBallPreviewCorner(nullptr, &left, &top));
}

TEST(NextBallPreviewCorner, HangsBelowAParentThatIsStillGliding) {
    // A rising root: its child's place moves with it.
    BuildKeys({50}, false);
    LayoutTree();
    AdvanceBallTimers(100);  // the root is at (320, 265) on its way to (320, 30)
    BallPool[1].key = 30;
    int left, top;
    ASSERT_TRUE(NextBallPreviewCorner(&BallPool[1], &left, &top));
    EXPECT_EQ(left, 198);
    EXPECT_EQ(top, 65 + 235);

    // Only the last ball visited counts: a gliding parent under a resting root.
    BuildKeys({50, 30});
    BallPool[2].key = 70;
    InsertBall(BallPool[2]);
    LayoutTree();
    AdvanceBallTimers(100);  // 70 is at (373, 290) on its way to (426, 80)
    BallPool[3].key = 60;
    ASSERT_TRUE(NextBallPreviewCorner(&BallPool[3], &left, &top));
    EXPECT_EQ(left, 384 - 53 - 15);
    EXPECT_EQ(top, 130 + 210 - 15);
    BallPool[3].key = 70;  // an equal key lies on the ball itself, where it is drawn
    ASSERT_TRUE(NextBallPreviewCorner(&BallPool[3], &left, &top));
    EXPECT_EQ(left, 373 - 15);
    EXPECT_EQ(top, 290 - 15);
}

// Below level 21 the preview takes the column of its level-21 ancestor, as the
// layout does, instead of overflowing the place formula.
TEST(NextBallPreviewCorner, BelowAChainDeeperThanLevel21StaysInTheColumn) {
    const struct {
        bool ascending;
        int left;
    } cases[] = {{true, 639 - 15}, {false, 0 - 15}};
    for (const auto& c : cases) {
        ResetFixturePool();
        for (int i = 0; i < BallCount - 1; i++) {
            BallPool[i].key = c.ascending ? i : 1000 - i;
            InsertBall(BallPool[i]);
        }
        LayoutTree();
        AdvanceBallTimers(BallMoveDuration);
        Ball& next = BallPool[BallCount - 1];
        next.key = c.ascending ? 5000 : -5000;
        int left, top;
        ASSERT_TRUE(NextBallPreviewCorner(&next, &left, &top));
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(top, 50 * 99 + 30 - 15);
    }
}

TEST(BallFrame, DrawsColoursOutsideTheFramesAndEveryBallAfterGameOverGrey) {
    struct {
        int colour, grey, frame;
    } cases[] = {
        {0, 0, 0}, {1, 0, 1}, {2, 0, 2}, {3, 0, 3}, {4, 0, 4},
        {5, 0, 4}, {-1, 0, 4}, {INT_MAX, 0, 4}, {INT_MIN, 0, 4},
        {0, 1, 4}, {3, 1, 4}, {-1, 1, 4},
    };
    for (const auto& c : cases) EXPECT_EQ(BallFrame(c.colour, c.grey), c.frame) << c.colour << " " << c.grey;
}

}  // namespace
