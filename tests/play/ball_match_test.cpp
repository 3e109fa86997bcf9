// Removal of single-colour triples: which subtrees fall, in which order, their
// points, their fall and their pop-ups.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "ball_fixture.h"
#include "play/ball_layout.h"
#include "play/ball_tree.h"
#include "play/lerp.h"

namespace {

void ExpectWholeSubtreeFalling(const Ball* b, int distance, int duration) {
    if (b == nullptr) return;
    EXPECT_EQ(b->falling, 1) << "key " << b->key;
    EXPECT_EQ(b->fallDistance, distance) << "key " << b->key;
    EXPECT_EQ(b->fallDuration, duration) << "key " << b->key;
    EXPECT_EQ(b->fallElapsed, 0) << "key " << b->key;
    ExpectWholeSubtreeFalling(b->left, distance, duration);
    ExpectWholeSubtreeFalling(b->right, distance, duration);
}

int TakenPopupSlots() {
    int n = 0;
    for (const ScorePopup& p : ScorePopups) n += p.duration > 0 ? 1 : 0;
    return n;
}

TEST(RemoveMatches, AnEmptyTreeScoresNothing) {
    ResetFixturePool();
    EXPECT_EQ(RemoveMatches(), 0);
    EXPECT_EQ(TreeRoot, nullptr);
    EXPECT_EQ(TakenPopupSlots(), 0);
}

struct PointsCase {
    int balls;
    int points;
};
void PrintTo(const PointsCase& c, std::ostream* os) { *os << c.balls << " balls"; }

class MatchAtRoot : public ::testing::TestWithParam<PointsCase> {};

// Root and both children share colour 0; the other balls have other colours
// and still fall and count with the subtree.
TEST_P(MatchAtRoot, TheWholeTreeFallsAndScoresByItsSize) {
    const PointsCase& c = GetParam();
    const std::vector<KeyColour> all = {{50, 0}, {30, 0}, {70, 0}, {20, 1}, {40, 2}, {60, 3}, {80, 1}};
    ResetFixturePool();
    for (int i = 0; i < c.balls; i++) {
        BallPool[i].key = all[i].key;
        BallPool[i].colour = all[i].colour;
        InsertBall(BallPool[i]);
    }
    LayoutTree();
    Ball* root = TreeRoot;
    EXPECT_EQ(RemoveMatches(), c.points);
    EXPECT_EQ(TreeRoot, nullptr);
    ExpectWholeSubtreeFalling(root, 470, 1566);
    EXPECT_EQ(CountSubtree(root), c.balls);  // the fallen subtree keeps its links
    for (int i = 0; i < c.balls; i++) EXPECT_EQ(BallPool[i].removed, &BallPool[i] == root ? 1 : 0);
    EXPECT_EQ(ScorePopups[0].score, c.points);
    EXPECT_EQ(ScorePopups[0].ball, root);
    EXPECT_EQ(ScorePopups[0].elapsed, 0);
    EXPECT_EQ(ScorePopups[0].duration, 1566);
    EXPECT_EQ(TakenPopupSlots(), 1);
    EXPECT_EQ(RemoveMatches(), 0);  // nothing is left to match
}

INSTANTIATE_TEST_SUITE_P(PointsTable, MatchAtRoot,
                         ::testing::Values(PointsCase{3, 10}, PointsCase{4, 40}, PointsCase{5, 90},
                                           PointsCase{6, 160}, PointsCase{7, 250}),
                         [](const ::testing::TestParamInfo<PointsCase>& info) {
                             return std::to_string(info.param.balls) + "Balls";
                         });

struct NoMatchCase {
    const char* name;
    std::vector<KeyColour> balls;
    int points;
};
void PrintTo(const NoMatchCase& c, std::ostream* os) { *os << c.name; }

class ColourRule : public ::testing::TestWithParam<NoMatchCase> {};

TEST_P(ColourRule, MatchesOnlyARootWithBothChildrenOfItsColour) {
    const NoMatchCase& c = GetParam();
    ResetFixturePool();
    for (size_t i = 0; i < c.balls.size(); i++) {
        BallPool[i].key = c.balls[i].key;
        BallPool[i].colour = c.balls[i].colour;
        InsertBall(BallPool[i]);
    }
    LayoutTree();
    EXPECT_EQ(RemoveMatches(), c.points);
    EXPECT_EQ(TreeRoot == nullptr, c.points > 0);
}

INSTANTIATE_TEST_SUITE_P(
    Trees, ColourRule,
    ::testing::Values(
        NoMatchCase{"OnlyLeftChildSame", {{50, 0}, {30, 0}, {70, 1}}, 0},
        NoMatchCase{"OnlyRightChildSame", {{50, 0}, {30, 1}, {70, 0}}, 0},
        NoMatchCase{"ChildrenAlikeRootNot", {{50, 1}, {30, 0}, {70, 0}}, 0},
        NoMatchCase{"OneChildOnly", {{50, 2}, {30, 2}, {20, 2}}, 0},
        NoMatchCase{"GreyFrameColour", {{50, 4}, {30, 4}, {70, 4}}, 10},
        // Script colours are compared as plain ints.
        NoMatchCase{"ScriptColourSeven", {{50, 7}, {30, 7}, {70, 7}}, 10},
        NoMatchCase{"ScriptColourNegative", {{50, -1}, {30, -1}, {70, -1}}, 10},
        NoMatchCase{"ScriptColourExtreme", {{50, INT_MIN}, {30, INT_MIN}, {70, INT_MIN}}, 10},
        NoMatchCase{"ScriptColoursDiffer", {{50, 7}, {30, 7}, {70, 8}}, 0}),
    [](const ::testing::TestParamInfo<NoMatchCase>& info) { return std::string(info.param.name); });

// A ball left unlinked for its taken key is no part of the subtree that holds
// the key, so it stays where it waits when that subtree falls.
TEST(RemoveMatches, AnUnlinkedBallNeverFallsWithTheBallOfItsKey) {
    BuildTree({{50, 0}, {30, 0}});
    Ball& twin = BallPool[2];
    twin.key = 30;
    twin.colour = 0;
    InsertBall(twin);
    BallPool[3].key = 70;
    BallPool[3].colour = 0;
    InsertBall(BallPool[3]);
    LayoutTree();
    EXPECT_EQ(RemoveMatches(), 10);
    EXPECT_EQ(BallWithKey(30)->falling, 1);
    EXPECT_EQ(twin.falling, 0);
    EXPECT_EQ(twin.removed, 0);
    EXPECT_EQ(twin.targetY, 500);
    EXPECT_EQ(FindBallAt(320, 490), 30);  // still hit where it waits
}

TEST(RemoveMatches, AnInnerTripleFallsWithTheOuterOneAndIsNotScoredAlone) {
    // 50, 30, 70 match; so do 30, 20, 40 below them.
    BuildTree({{50, 0}, {30, 0}, {70, 0}, {20, 0}, {40, 0}});
    EXPECT_EQ(RemoveMatches(), 90);
    EXPECT_EQ(TakenPopupSlots(), 1);
    EXPECT_EQ(BallWithKey(30)->removed, 0);
}

// Pre-order: the left subtree's deeper triple comes before the right subtree's
// shallower one (a level-by-level walk would take them the other way round).
TEST(RemoveMatches, TwoMatchesInOneCallComeInPreOrder) {
    BuildTree({{50, 3}, {30, 1}, {70, 0}, {20, 0}, {40, 2}, {10, 0}, {25, 0}, {60, 0}, {80, 0}});
    ASSERT_EQ(Shape(TreeRoot), "50(30(20(10,25),40),70(60,80))");
    EXPECT_EQ(RemoveMatches(), 20);
    EXPECT_EQ(Shape(TreeRoot), "50(30(-,40),-)");
    EXPECT_EQ(ScorePopups[0].ball, BallWithKey(20));
    EXPECT_EQ(ScorePopups[0].score, 10);
    EXPECT_EQ(ScorePopups[0].duration, 1233);  // level 2
    EXPECT_EQ(ScorePopups[1].ball, BallWithKey(70));
    EXPECT_EQ(ScorePopups[1].score, 10);
    EXPECT_EQ(ScorePopups[1].duration, 1400);  // level 1
    EXPECT_EQ(TakenPopupSlots(), 2);
    EXPECT_EQ(BallWithKey(20)->removed, 1);
    EXPECT_EQ(BallWithKey(70)->removed, 1);
    EXPECT_EQ(BallWithKey(30)->falling, 0);
    EXPECT_EQ(BallWithKey(40)->falling, 0);
}

struct FallCase {
    int level;
    int distance;
    int duration;
};
void PrintTo(const FallCase& c, std::ostream* os) { *os << "level " << c.level; }

class FallTable : public ::testing::TestWithParam<FallCase> {};

// A triple whose root stands on the given level, under a chain of one-child
// ancestors (which never match).
TEST_P(FallTable, TheRootFallsTo500AtThreeTenthsOfAPixelPerMillisecond) {
    const FallCase& c = GetParam();
    ResetFixturePool();
    int i = 0;
    for (; i < c.level; i++) {
        BallPool[i].key = i;
        BallPool[i].colour = 1;
        InsertBall(BallPool[i]);
    }
    const KeyColour triple[] = {{50, 0}, {40, 0}, {60, 0}};
    for (const KeyColour& kc : triple) {
        BallPool[i].key = kc.key;
        BallPool[i].colour = kc.colour;
        InsertBall(BallPool[i]);
        i++;
    }
    LayoutTree();
    AdvanceBallTimers(BallMoveDuration);
    Ball* root = BallWithKey(50);
    ASSERT_EQ(root->targetY, 50 * c.level + 30);
    EXPECT_EQ(RemoveMatches(), 10);
    ExpectWholeSubtreeFalling(root, c.distance, c.duration);
    EXPECT_EQ(ScorePopups[0].duration, c.duration);
    EXPECT_EQ(TreeHeight(), c.level);

    // Half-way and at the end of the fall, with the timers of the frame loop.
    int x, y;
    AdvanceBallTimers(c.duration / 2);
    GetBallPosition(*root, &x, &y);
    EXPECT_EQ(y, root->targetY + Lerp(0, c.distance, c.duration / 2, c.duration));
    AdvanceBallTimers(c.duration);
    GetBallPosition(*root, &x, &y);
    EXPECT_EQ(y, 500);
    EXPECT_EQ(root->fallElapsed, c.duration);
    GetBallPosition(*BallWithKey(40), &x, &y);
    EXPECT_EQ(y, 550);  // a child stays one level below its root
}

INSTANTIATE_TEST_SUITE_P(Levels, FallTable,
                         ::testing::Values(FallCase{0, 470, 1566}, FallCase{1, 420, 1400},
                                           FallCase{2, 370, 1233}, FallCase{3, 320, 1066},
                                           FallCase{4, 270, 900}, FallCase{5, 220, 733},
                                           FallCase{6, 170, 566}),
                         [](const ::testing::TestParamInfo<FallCase>& info) {
                             return "Level" + std::to_string(info.param.level);
                         });

TEST(RemoveMatches, TakesTheFirstFreeSlotAndCountsPointsWithoutOne) {
    BuildTree({{50, 1}, {30, 0}, {70, 2}, {20, 0}, {40, 0}, {60, 2}, {80, 2}});
    ScorePopups[0].duration = 5;    // shown to its end, and still taken
    ScorePopups[0].elapsed = 5;
    ScorePopups[1].duration = -3;   // free: the duration is 0 or less
    ScorePopups[1].score = 999;
    EXPECT_EQ(RemoveMatches(), 20);
    EXPECT_EQ(ScorePopups[0].duration, 5);
    EXPECT_EQ(ScorePopups[1].ball, BallWithKey(30));
    EXPECT_EQ(ScorePopups[1].score, 10);
    EXPECT_EQ(ScorePopups[2].ball, BallWithKey(70));

    // Every slot taken: no pop-up is shown but the points still count.
    BuildTree({{50, 0}, {30, 0}, {70, 0}});
    for (ScorePopup& p : ScorePopups) {
        p.duration = 1;
        p.score = -1;
        p.ball = nullptr;
    }
    EXPECT_EQ(RemoveMatches(), 10);
    for (const ScorePopup& p : ScorePopups) {
        EXPECT_EQ(p.score, -1);
        EXPECT_EQ(p.ball, nullptr);
    }
    EXPECT_EQ(TreeRoot, nullptr);
}

TEST(RemoveMatches, AMatchDeepInALongChainIsFound) {
    // A right chain of 97 one-child balls with a triple at its end: the walk
    // goes 100 balls deep.
    ResetFixturePool();
    for (int i = 0; i < 97; i++) {
        BallPool[i].key = i;
        BallPool[i].colour = 0;
        InsertBall(BallPool[i]);
    }
    const KeyColour triple[] = {{200, 3}, {150, 3}, {250, 3}};
    for (int i = 0; i < 3; i++) {
        BallPool[97 + i].key = triple[i].key;
        BallPool[97 + i].colour = triple[i].colour;
        InsertBall(BallPool[97 + i]);
    }
    LayoutTree();
    EXPECT_EQ(TreeHeight(), 99);
    EXPECT_EQ(RemoveMatches(), 10);
    EXPECT_EQ(TreeHeight(), 97);
    EXPECT_EQ(BallPool[97].removed, 1);
}

}  // namespace
