// Places by level and position, the 200 ms glides and the timers.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "ball_fixture.h"
#include "play/ball_layout.h"
#include "play/ball_tree.h"

namespace {

struct PlaceCase {
    int level;
    int y;
    std::vector<int> xs;  // the first positions from the left
};

TEST(BallPlace, GivesThePlacesOfTheFirstSixLevels) {
    // The expected places agree with y = 50 * level + 30 and x = 640 * (i + 1) / (2^level + 1)
    // rounded down; for level 1, position 1 that is 1280 / 3 = 426.67, so 426.
    const PlaceCase cases[] = {
        {0, 30, {320}},
        {1, 80, {213, 426}},
        {2, 130, {128, 256, 384, 512}},
        {3, 180, {71, 142, 213, 284, 355, 426, 497, 568}},
        {4, 230, {37, 75, 112}},
        {5, 280, {19, 38, 58}},
    };
    for (const PlaceCase& c : cases) {
        for (size_t i = 0; i < c.xs.size(); i++) {
            int x, y;
            BallPlace(c.level, int(i), &x, &y);
            EXPECT_EQ(x, c.xs[i]) << "level " << c.level << " position " << i;
            EXPECT_EQ(y, c.y) << "level " << c.level;
        }
    }
}

TEST(BallPlace, SpacesLevelsFourAndFiveEvenlyAcrossTheWindow) {
    struct {
        int level, lowGap, highGap;
    } cases[] = {{4, 37, 38}, {5, 19, 20}};
    for (const auto& c : cases) {
        int previous = 0;
        // Walks every position of the level and counts the first gap from the left edge at 0, so
        // the first place must also stand one gap in.
        for (int i = 0; i < (1 << c.level); i++) {
            int x, y;
            BallPlace(c.level, i, &x, &y);
            int gap = x - previous;
            EXPECT_TRUE(gap == c.lowGap || gap == c.highGap) << "level " << c.level << " position " << i;
            previous = x;
        }
        // The last place must also leave at least the smaller gap before the right edge at 640.
        EXPECT_GE(640 - previous, c.lowGap) << "level " << c.level;
    }
}

TEST(ChildPosition, NumbersChildrenAsInACompleteTree) {
    EXPECT_EQ(ChildPosition(0, 0, 0), 0);
    EXPECT_EQ(ChildPosition(0, 0, 1), 1);
    EXPECT_EQ(ChildPosition(3, 5, 0), 10);
    EXPECT_EQ(ChildPosition(3, 5, 1), 11);
    // The last position of level 20 gives the right child 2^21 - 1, the largest position checked
    // here.
    EXPECT_EQ(ChildPosition(20, (1 << 20) - 1, 1), (1 << 21) - 1);
}

// Level 22 and deeper would overflow the place formula; such balls keep the
// column of their level-21 ancestor and their own level's height.
TEST(LayoutTree, PlacesBallsBelowLevel21InTheirAncestorsColumn) {
    const struct {
        bool ascending;
        int deepX;
    } cases[] = {{true, 639}, {false, 0}};  // a right chain hugs the right edge, a left one the left
    for (const auto& c : cases) {
        ResetFixturePool();
        for (int i = 0; i < BallCount; i++) {
            BallPool[i].key = c.ascending ? i : 1000 - i;
            InsertBall(BallPool[i]);
        }
        // One ball per level: the whole pool is a single chain.
        ASSERT_EQ(TreeHeight(), 100);
        LayoutTree();
        for (int level = 0; level < BallCount; level++) {
            const Ball& b = BallPool[level];
            // Heights go on growing past the window: at level 99 the target is 50 * 99 + 30 =
            // 4980.
            EXPECT_EQ(b.targetY, 50 * level + 30) << level;
            if (level >= BallDeepestColumnLevel) {
                EXPECT_EQ(b.targetX, c.deepX) << level;
            }
        }
        // Level 1 still uses the ordinary places: a right child at 426, a left one at 213.
        EXPECT_EQ(BallPool[1].targetX, c.ascending ? 426 : 213);
    }
}

TEST(LayoutTree, ANewBallRisesFromBelowTheWindowOver200Ms) {
    BuildKeys({50, 30});
    Ball& b = BallPool[2];
    b.key = 70;
    InsertBall(b);
    int x, y;
    GetBallPosition(b, &x, &y);
    EXPECT_EQ(x, 320);
    // Before any layout the ball stands at its waiting place, which then becomes the start of its
    // rise.
    EXPECT_EQ(y, 500);
    LayoutTree();
    EXPECT_EQ(b.startX, 320);
    EXPECT_EQ(b.startY, 500);
    EXPECT_EQ(b.targetX, 426);
    EXPECT_EQ(b.targetY, 80);
    EXPECT_EQ(b.moveElapsed, 0);
    EXPECT_EQ(b.moveDuration, 200);
    AdvanceBallTimers(100);
    GetBallPosition(b, &x, &y);
    // Half-way: x = 320 + (426 - 320) * 100 / 200 = 373 and y = 500 + (80 - 500) * 100 / 200 =
    // 290.
    EXPECT_EQ(x, 373);
    EXPECT_EQ(y, 290);
    AdvanceBallTimers(150);
    EXPECT_EQ(b.moveElapsed, 200);  // lowered to the duration
    GetBallPosition(b, &x, &y);
    EXPECT_EQ(x, 426);
    EXPECT_EQ(y, 80);
}

TEST(LayoutTree, ABallWhosePlaceStaysKeepsItsRunningMove) {
    BuildKeys({50}, false);
    LayoutTree();  // the root's rise begins
    AdvanceBallTimers(60);
    BallPool[1].key = 30;
    InsertBall(BallPool[1]);
    LayoutTree();
    // The root's target did not change, so its 60 ms of rise from y 500 go on; only the new ball
    // starts at 0.
    EXPECT_EQ(BallPool[0].moveElapsed, 60);
    EXPECT_EQ(BallPool[0].startY, 500);
    EXPECT_EQ(BallPool[1].moveElapsed, 0);
}

TEST(LayoutTree, ARedirectedBallTurnsWhereItIsWithoutAJump) {
    BuildKeys({50, 30, 70});
    Ball* b70 = BallWithKey(70);
    ASSERT_TRUE(RotateBall(50, 1));  // 70 rises from (426, 80) to the root (320, 30)
    LayoutTree();
    AdvanceBallTimers(100);
    int x, y;
    GetBallPosition(*b70, &x, &y);
    EXPECT_EQ(x, 373);
    // Half-way from (426, 80) to (320, 30): 426 - 53 = 373 and 80 - 25 = 55.
    EXPECT_EQ(y, 55);
    ASSERT_TRUE(RotateBall(70, 0));  // and back down, mid-move
    LayoutTree();
    // The new move starts from the drawn position, so the ball does not jump back to its old
    // start.
    EXPECT_EQ(b70->startX, 373);
    EXPECT_EQ(b70->startY, 55);
    EXPECT_EQ(b70->targetX, 426);
    EXPECT_EQ(b70->targetY, 80);
    EXPECT_EQ(b70->moveElapsed, 0);
    GetBallPosition(*b70, &x, &y);
    EXPECT_EQ(x, 373);
    EXPECT_EQ(y, 55);
    AdvanceBallTimers(100);
    GetBallPosition(*b70, &x, &y);
    // Half-way from (373, 55) to (426, 80): 373 + 53 / 2 = 399 and 55 + 25 / 2 = 67, each half
    // rounded down.
    EXPECT_EQ(x, 399);
    EXPECT_EQ(y, 67);
    // The old root went down and comes back: also turned, not restarted.
    Ball* b50 = BallWithKey(50);
    EXPECT_EQ(b50->targetX, 320);
    EXPECT_EQ(b50->targetY, 30);
}

TEST(LayoutTree, LeavesFallenBallsWhereTheyAre) {
    BuildTree({{50, 1}, {30, 0}, {20, 0}, {40, 0}});
    ASSERT_EQ(RemoveMatches(), 10);
    Ball* b30 = BallWithKey(30);
    Ball* b20 = BallWithKey(20);
    // Key 10 goes left of 50, into the link the fallen 30 left free, and gets the place 30 had.
    BallPool[4].key = 10;  // takes the fallen 30's old link
    InsertBall(BallPool[4]);
    LayoutTree();
    EXPECT_EQ(BallPool[4].targetX, 213);
    // The fallen subtree keeps its targets and finished moves; only its fall carries it down.
    EXPECT_EQ(b30->targetX, 213);
    EXPECT_EQ(b30->targetY, 80);
    EXPECT_EQ(b30->moveElapsed, b30->moveDuration);
    EXPECT_EQ(b20->targetX, 128);
    EXPECT_EQ(b20->targetY, 130);
}

TEST(GetBallPosition, AResetBallIsDrawnAtItsTargetWhateverItsStart) {
    ResetFixturePool();
    for (int i = 0; i < BallCount; i++) {
        // A reset ball's move is finished, so its position is its target and the start values,
        // however extreme, do not change the result.
        BallPool[i].startX = -77777 * i;
        BallPool[i].startY = INT_MAX - i;
        int x, y;
        GetBallPosition(BallPool[i], &x, &y);
        EXPECT_EQ(x, 320);
        EXPECT_EQ(y, 500);
    }
}

TEST(AdvanceBallTimers, AdvancesEveryBallAndOnlyTheFallsOfFallingOnes) {
    ResetFixturePool();
    Ball& moving = BallPool[0];
    moving.moveElapsed = 0;
    moving.moveDuration = 200;
    // The fall timer is set on a ball that is not falling, to show it is left alone.
    moving.fallElapsed = 5;
    moving.fallDuration = 100;
    Ball& falling = BallPool[99];
    falling.falling = 1;
    falling.moveElapsed = 0;
    falling.moveDuration = 200;
    falling.fallElapsed = 0;
    falling.fallDuration = 100;
    AdvanceBallTimers(0);
    EXPECT_EQ(moving.moveElapsed, 0);
    AdvanceBallTimers(70);
    EXPECT_EQ(moving.moveElapsed, 70);
    EXPECT_EQ(moving.fallElapsed, 5);  // not falling: its fall timer stands
    EXPECT_EQ(falling.moveElapsed, 70);
    EXPECT_EQ(falling.fallElapsed, 70);
    AdvanceBallTimers(70);
    EXPECT_EQ(falling.fallElapsed, 100);  // lowered to the duration
    EXPECT_EQ(moving.moveElapsed, 140);
    // BallPool[50] was left by the reset with its move finished, and its elapsed time stays at its
    // duration.
    EXPECT_EQ(BallPool[50].moveElapsed, 1);  // a waiting ball's finished move stays finished
}

TEST(AdvanceBallTimers, ExtremeTimeStepsNeitherOverflowNorWrap) {
    ResetFixturePool();
    Ball& b = BallPool[0];
    b.moveElapsed = 150;
    b.moveDuration = 200;
    b.falling = 1;
    b.fallElapsed = INT_MAX - 5;
    b.fallDuration = INT_MAX;
    // 150 + INT_MAX and INT_MAX - 5 + INT_MAX would overflow an int; the results are held at the
    // durations 200 and INT_MAX.
    AdvanceBallTimers(INT_MAX);
    EXPECT_EQ(b.moveElapsed, 200);
    EXPECT_EQ(b.fallElapsed, INT_MAX);
    b.moveElapsed = -10;
    // A negative step lowers elapsed times: -10 + INT_MIN does not fit an int, while the fall's
    // INT_MAX + INT_MIN = -1 does.
    AdvanceBallTimers(INT_MIN);
    EXPECT_EQ(b.moveElapsed, INT_MIN);  // held at the lowest int, not wrapped
    EXPECT_EQ(b.fallElapsed, INT_MAX + INT_MIN);
    AdvanceBallTimers(-5);
    EXPECT_EQ(b.moveElapsed, INT_MIN);
    int x, y;
    GetBallPosition(b, &x, &y);  // t < 0: the start of the move and of the fall
    EXPECT_EQ(x, b.startX);
}

TEST(AdvanceScorePopups, RunsEverySlotUpToItsDuration) {
    ResetFixturePool();
    ScorePopups[0].duration = 1000;
    ScorePopups[7].duration = 50;
    ScorePopups[7].elapsed = 40;
    // Slot 0 runs from 0 to 30; slot 7 would reach 40 + 30 = 70 and is held at its duration 50.
    AdvanceScorePopups(30);
    EXPECT_EQ(ScorePopups[0].elapsed, 30);
    EXPECT_EQ(ScorePopups[7].elapsed, 50);
    EXPECT_EQ(ScorePopups[1].elapsed, 0);  // a free slot: lowered to its duration 0
    AdvanceScorePopups(INT_MAX);
    EXPECT_EQ(ScorePopups[0].elapsed, 1000);
    ScorePopups[0].elapsed = -1;
    // The lower end is held too: -1 + INT_MIN stays at INT_MIN.
    AdvanceScorePopups(INT_MIN);
    EXPECT_EQ(ScorePopups[0].elapsed, INT_MIN);
}

}  // namespace
