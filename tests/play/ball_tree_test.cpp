// Insertion, rotation, height and the hit test on small hand-built trees.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "ball_fixture.h"
#include "play/ball_layout.h"
#include "play/ball_tree.h"

namespace {

// One insertion case: keys go into pool balls 0, 1, 2 and so on in arrival order. The shape is the
// string Shape prints, "-" for an empty side and "k(l,r)" for a ball with children, and the height
// is what TreeHeight must report.
struct InsertCase {
    const char* name;
    std::vector<int> keys;
    const char* shape;
    int height;
};
// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const InsertCase& c, std::ostream* os) { *os << c.name; }

class InsertOrder : public ::testing::TestWithParam<InsertCase> {};

// The pool is reset before every case so links left by an earlier case cannot leak into this tree;
// ball i gets the i-th key before it is inserted.
TEST_P(InsertOrder, BuildsTheSearchTreeOfTheArrivalOrder) {
    const InsertCase& c = GetParam();
    ResetFixturePool();
    for (size_t i = 0; i < c.keys.size(); i++) {
        BallPool[i].key = c.keys[i];
        InsertBall(BallPool[i]);
    }
    EXPECT_EQ(Shape(TreeRoot), c.shape);
    EXPECT_EQ(TreeHeight(), c.height);
}

// Zigzag traced: 10 is the root, 90 goes right of 10, 20 goes left of 90, 80 goes right of 20 and
// 30 goes left of 80, giving five levels. In EqualKeysLeftOut the repeated 50 and 30 add nothing,
// so the height stays 2.
INSTANTIATE_TEST_SUITE_P(
    Trees, InsertOrder,
    ::testing::Values(InsertCase{"Empty", {}, "-", 0},
                      InsertCase{"LoneRoot", {50}, "50", 1},
                      InsertCase{"Balanced", {50, 30, 70, 20, 40, 60, 80}, "50(30(20,40),70(60,80))", 3},
                      InsertCase{"SameKeysOtherOrder", {50, 70, 30, 80, 60, 40, 20},
                                 "50(30(20,40),70(60,80))", 3},
                      InsertCase{"RightChain", {1, 2, 3, 4, 5, 6}, "1(-,2(-,3(-,4(-,5(-,6)))))", 6},
                      InsertCase{"Zigzag", {10, 90, 20, 80, 30}, "10(-,90(20(-,80(30,-)),-))", 5},
                      InsertCase{"NegativeAndExtremeKeys", {0, INT_MIN, INT_MAX, -5},
                                 "0(-2147483648(-,-5),2147483647)", 3},
                      InsertCase{"EqualKeysLeftOut", {50, 30, 50, 30, 70}, "50(30,70)", 2}),
    [](const ::testing::TestParamInfo<InsertCase>& info) { return std::string(info.param.name); });

// Every field is set to a value InsertBall must overwrite. It must place both start and target at
// (320, 500), leave elapsed equal to duration (1 and 1) and clear removed and falling, whatever
// they held before.
TEST(InsertBall, ParksEveryBallBelowTheWindowWithAFinishedMove) {
    BuildKeys({50, 30, 70});  // laid out and settled
    Ball& b = BallPool[3];
    b.key = 60;
    b.startX = 7;
    b.startY = 8;
    b.moveElapsed = 3;
    b.moveDuration = 200;
    b.removed = 1;
    b.falling = 1;
    InsertBall(b);
    EXPECT_EQ(Shape(TreeRoot), "50(30,70(60,-))");
    EXPECT_EQ(b.startX, 320);
    EXPECT_EQ(b.targetX, 320);
    EXPECT_EQ(b.startY, 500);
    EXPECT_EQ(b.targetY, 500);
    EXPECT_EQ(b.moveElapsed, 1);
    EXPECT_EQ(b.moveDuration, 1);
    EXPECT_EQ(b.removed, 0);
    EXPECT_EQ(b.falling, 0);
}

// A key already in the tree is not linked anywhere, yet the ball is still reset and parked like
// any inserted ball.
TEST(InsertBall, AnEqualKeyLeavesTheBallUnlinkedButParkedLikeALinkedOne) {
    BuildKeys({50, 30});
    Ball& twin = BallPool[2];
    twin.key = 50;
    twin.removed = 1;
    twin.falling = 1;
    InsertBall(twin);
    EXPECT_EQ(Shape(TreeRoot), "50(30,-)");
    EXPECT_EQ(TreeRoot, &BallPool[0]);
    EXPECT_EQ(twin.left, nullptr);
    EXPECT_EQ(twin.right, nullptr);
    EXPECT_EQ(twin.removed, 0);
    EXPECT_EQ(twin.falling, 0);
    EXPECT_EQ(twin.targetX, 320);
    EXPECT_EQ(twin.targetY, 500);
    EXPECT_EQ(twin.moveElapsed, twin.moveDuration);
    // The layout never reaches it, and the hit test still finds it where it waits:
    // it comes first in pool order among the balls parked at (320, 500).
    LayoutTree();
    // LayoutTree walks only from TreeRoot, so the unlinked twin keeps its parked target.
    EXPECT_EQ(twin.targetY, 500);
    EXPECT_EQ(FindBallAt(320, 490), 50);
    // FindBallAt returns a key, not a ball, so the root and its twin both answer 50 here.
    EXPECT_EQ(FindBallAt(320, 30), 50);  // the root itself
}

// ---------------------------------------------------------------------------
// Rotation

struct RotateCase {
    // One rotation case: the keys build the tree, key names the ball to rotate, and left chooses
    // the direction (zero for right). changed is RotateBall's expected return and shape is the
    // tree afterwards.
    const char* name;
    std::vector<int> keys;
    int key;
    int left;
    bool changed;
    const char* shape;
};
void PrintTo(const RotateCase& c, std::ostream* os) { *os << c.name; }

class Rotation : public ::testing::TestWithParam<RotateCase> {};

TEST_P(Rotation, ChangesTheLinksAsTheDirectionSays) {
    const RotateCase& c = GetParam();
    ResetFixturePool();
    for (size_t i = 0; i < c.keys.size(); i++) {
        BallPool[i].key = c.keys[i];
        InsertBall(BallPool[i]);
    }
    EXPECT_EQ(RotateBall(c.key, c.left), c.changed);
    EXPECT_EQ(Shape(TreeRoot), c.shape);
}

// LeftBelowTheRoot traced: the tree is 50(30(20,40(35,45)),-). Rotating left at 30 raises 40, and
// 35 moves across to become the right child of 30. AnyNonZeroFlagIsLeft shows that 7 counts as
// left.
INSTANTIATE_TEST_SUITE_P(
    Trees, Rotation,
    ::testing::Values(
        // Left: the right child rises; its left subtree moves across to the old root.
        RotateCase{"LeftAtRootWithInnerChild", {50, 30, 70, 60, 80}, 50, 1, true, "70(50(30,60),80)"},
        RotateCase{"LeftAtRootWithoutInnerChild", {50, 30, 70, 80}, 50, 1, true, "70(50(30,-),80)"},
        RotateCase{"LeftBelowTheRoot", {50, 30, 20, 40, 35, 45}, 30, 1, true, "50(40(30(20,35),45),-)"},
        // Right: the left child rises; its right subtree moves across.
        RotateCase{"RightAtRootWithInnerChild", {50, 30, 70, 20, 40}, 50, 0, true, "30(20,50(40,70))"},
        RotateCase{"RightAtRootWithoutInnerChild", {50, 30, 70, 20}, 50, 0, true, "30(20,50(-,70))"},
        RotateCase{"RightBelowTheRoot", {50, 70, 60, 80, 55, 65}, 70, 0, true, "50(-,60(55,70(65,80)))"},
        // Nothing to raise, or no such key: false and nothing changes.
        RotateCase{"LeftWithoutRightChild", {50, 30}, 50, 1, false, "50(30,-)"},
        RotateCase{"RightWithoutLeftChild", {50, 70}, 50, 0, false, "50(-,70)"},
        RotateCase{"LeftAtALeaf", {50, 30, 70}, 30, 1, false, "50(30,70)"},
        RotateCase{"KeyNotInTree", {50, 30, 70}, 40, 1, false, "50(30,70)"},
        RotateCase{"EmptyTree", {}, 50, 0, false, "-"},
        RotateCase{"AnyNonZeroFlagIsLeft", {50, 30, 70}, 50, 7, true, "70(50(30,-),-)"}),
    [](const ::testing::TestParamInfo<RotateCase>& info) { return std::string(info.param.name); });

// A fixed linear congruential sequence picks keys 0..99, so most picks miss the 15 keys and must
// change nothing. Bit 20 picks the direction. After each step, the check fails if a ball is lost
// or duplicated or the search order breaks.
TEST(Rotation, KeepsTheKeyOrderAndTheBallsThrough100RandomRotations) {
    BuildKeys({50, 25, 75, 12, 37, 62, 87, 6, 18, 31, 43, 56, 68, 81, 93});
    unsigned state = 12345;
    for (int step = 0; step < 100; step++) {
        state = state * 1103515245u + 12345u;
        int key = int((state >> 8) % 100);
        RotateBall(key, int((state >> 20) & 1));
        // An in-order walk must give the keys ascending, all 15 of them.
        std::vector<int> keys;
        // An explicit stack gives the in-order walk without recursion: descend left pushing balls,
        // pop one, record its key, then continue into its right subtree.
        std::vector<const Ball*> stack;
        const Ball* b = TreeRoot;
        while (b != nullptr || !stack.empty()) {
            while (b != nullptr) {
                stack.push_back(b);
                b = b->left;
            }
            b = stack.back();
            stack.pop_back();
            keys.push_back(b->key);
            b = b->right;
        }
        ASSERT_EQ(keys.size(), 15u);
        for (size_t i = 1; i < keys.size(); i++) ASSERT_LT(keys[i - 1], keys[i]);
    }
}

// ---------------------------------------------------------------------------
// Hit test

TEST(FindBallAt, HitsWithin15PixelsOfTheLayoutCentreAndMissesAt16) {
    // At rest the layout centre is (320, 30); a hit needs a distance of at most 15 pixels. The
    // INT_MIN and INT_MAX points must miss like any other far point.
    BuildKeys({50});  // the root, at rest on (320, 30)
    struct {
        int x, y, key;
    } cases[] = {
        {320, 30, 50},  {335, 30, 50},  {305, 30, 50},  {320, 45, 50},  {320, 15, 50},
        {329, 42, 50},  // 9-12-15 triangle: exactly 15
        {311, 18, 50},  // -9, -12
        {336, 30, -1},  {304, 30, -1},  {320, 46, -1},  {320, 14, -1},
        {330, 42, -1},  // 10, 12: sqrt(244)
        {331, 41, -1},  // 11, 11: sqrt(242)
        {INT_MAX, INT_MAX, -1}, {INT_MIN, INT_MIN, -1}, {INT_MIN, 30, -1}, {320, INT_MAX, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(FindBallAt(c.x, c.y), c.key) << c.x << "," << c.y;
}

// Pool order decides, not distance. The key fields are set directly, and the balls are never
// inserted into the tree.
TEST(FindBallAt, TheLowestPoolIndexWinsWhereCirclesOverlap) {
    ResetFixturePool();
    // Two balls 20 pixels apart as on level 5; the later pool ball is nearer.
    BallPool[3].key = 33;
    BallPool[3].targetX = 100;
    BallPool[3].targetY = 280;
    BallPool[5].key = 55;
    BallPool[5].targetX = 120;
    BallPool[5].targetY = 280;
    // 114 is within 15 of both balls; ball 3 comes first in the pool, so it wins although ball 5
    // is nearer.
    EXPECT_EQ(FindBallAt(114, 280), 33);  // 14 from ball 3, 6 from ball 5
    EXPECT_EQ(FindBallAt(116, 280), 55);  // 16 from ball 3
    // With ball 3 at 140, the point 126 is 14 from it and 6 from ball 5, mirroring the first case.
    BallPool[3].targetX = 140;            // now on the other side, same distances
    EXPECT_EQ(FindBallAt(126, 280), 33);
}

TEST(FindBallAt, UsesTheDestinationOfAMovingBallAndSkipsFallingOnes) {
    BuildKeys({50, 30, 70});
    ASSERT_TRUE(RotateBall(50, 1));  // 70 rises to the root
    LayoutTree();
    // 50 ms leaves the risen 70 only partway along its glide to the root's place.
    AdvanceBallTimers(50);  // mid-glide
    Ball* b70 = BallWithKey(70);
    int x, y;
    GetBallPosition(*b70, &x, &y);
    // Guards the premise: if 70 had already arrived, the next checks could not tell its target
    // from its drawn position.
    ASSERT_NE(y, 30);
    EXPECT_EQ(FindBallAt(320, 30), 70);
    EXPECT_EQ(FindBallAt(x, y), -1);  // where it is drawn is not where it is hit
    // A falling ball is skipped even at its own target.
    b70->falling = 1;
    EXPECT_EQ(FindBallAt(320, 30), -1);
}

TEST(FindBallAt, FindsNothingInAnEmptyWindowArea) {
    BuildKeys({50, 30, 70});
    EXPECT_EQ(FindBallAt(0, 0), -1);
    EXPECT_EQ(FindBallAt(639, 479), -1);
    // Waiting balls sit at (320, 500): more than 15 pixels below every window row.
    EXPECT_EQ(FindBallAt(320, 479), -1);
    // 485 is exactly 15 above the parked row at 500, so the first ball BuildKeys left waiting,
    // pool index 3, is hit.
    EXPECT_EQ(FindBallAt(320, 485), WaitingKeyBase + 3);
}

// ---------------------------------------------------------------------------
// Height

TEST(TreeHeight, CountsTheLevelsOfTheLongestPath) {
    // The tree is 50(30(20(10(5,-),-),-),70), with the longest path 50-30-20-10-5. The subtree
    // under 20 holds 20, 10 and 5, hence the count of 3.
    BuildKeys({50, 30, 70, 20, 10, 5});
    EXPECT_EQ(TreeHeight(), 5);
    EXPECT_EQ(SubtreeHeight(BallWithKey(70)), 1);
    EXPECT_EQ(SubtreeHeight(BallWithKey(30)), 4);
    EXPECT_EQ(SubtreeHeight(nullptr), 0);
    EXPECT_EQ(CountSubtree(TreeRoot), 6);
    EXPECT_EQ(CountSubtree(BallWithKey(20)), 3);
    EXPECT_EQ(CountSubtree(nullptr), 0);
    // The right rotation lifts 20 and shortens the chain by one level, from 5 to 4.
    ASSERT_TRUE(RotateBall(30, 0));  // 20 rises: 50(20(10(5,-),30),70)
    EXPECT_EQ(TreeHeight(), 4);
}

}  // namespace
