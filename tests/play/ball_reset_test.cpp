// ResetBalls: the state of a fresh game and the exact use of the 198 random draws.
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "ball_fixture.h"
#include "kit/kit.h"
#include "kit/kit_headless.h"
#include "play/ball_tree.h"

namespace {

// Answers RandomUpTo from a script and records every max it was asked for.
struct RecordedRandom {
    std::vector<int> answers;  // the i-th draw's answer; past the end: max (no swap)
    std::vector<int> maxes;
};

int AnswerFromRecord(int max, void* context) {
    RecordedRandom* r = static_cast<RecordedRandom*>(context);
    size_t i = r->maxes.size();
    r->maxes.push_back(max);
    return i < r->answers.size() ? r->answers[i] : max;
}

void ResetWith(RecordedRandom* r) {
    KitSetRandomSource(AnswerFromRecord, r);
    ResetBalls();
    KitSetRandomSource(nullptr, nullptr);
}

// Answers for all 198 draws: keys' draws first (n = 99..1), then the colours'.
// Each map gives j for some n; every other draw answers n (no swap).
std::vector<int> Answers(const std::map<int, int>& keyDraws, const std::map<int, int>& colourDraws) {
    std::vector<int> a;
    for (int n = 99; n >= 1; n--) a.push_back(keyDraws.count(n) ? keyDraws.at(n) : n);
    for (int n = 99; n >= 1; n--) a.push_back(colourDraws.count(n) ? colourDraws.at(n) : n);
    return a;
}

std::map<int, int> EveryDraw(int j) {
    std::map<int, int> m;
    for (int n = 1; n <= 99; n++) m[n] = j;
    return m;
}

struct ShuffleCase {
    const char* name;
    std::map<int, int> keyDraws, colourDraws;
    std::map<int, int> keys, colours;  // expected values at some pool indices
};
void PrintTo(const ShuffleCase& c, std::ostream* os) { *os << c.name; }

class ResetShuffle : public ::testing::TestWithParam<ShuffleCase> {};

TEST_P(ResetShuffle, SwapsExactlyAsTheDrawsSay) {
    const ShuffleCase& c = GetParam();
    RecordedRandom r;
    r.answers = Answers(c.keyDraws, c.colourDraws);
    ResetWith(&r);
    for (const auto& [i, key] : c.keys) EXPECT_EQ(BallPool[i].key, key) << "ball " << i;
    for (const auto& [i, colour] : c.colours) EXPECT_EQ(BallPool[i].colour, colour) << "ball " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Draws, ResetShuffle,
    ::testing::Values(
        ShuffleCase{"NoSwaps", {}, {}, {{0, 0}, {42, 42}, {99, 99}}, {{0, 0}, {42, 2}, {99, 3}}},
        // The first key draw (n = 99) answers 5: keys of balls 99 and 5 change places.
        ShuffleCase{"FirstKeyDraw", {{99, 5}}, {}, {{99, 5}, {5, 99}, {4, 4}}, {{99, 3}, {5, 1}}},
        // The first colour draw is the 100th draw of all.
        ShuffleCase{"FirstColourDraw", {}, {{99, 2}}, {{99, 99}, {2, 2}}, {{99, 2}, {2, 3}}},
        // Later draws move what earlier ones brought: n = 99 takes key 0, n = 98 passes it on.
        ShuffleCase{"ChainedSwaps", {{99, 0}, {98, 99}}, {}, {{0, 99}, {98, 0}, {99, 98}}, {}},
        ShuffleCase{"LastDraws", {{1, 0}}, {{1, 0}}, {{0, 1}, {1, 0}}, {{0, 1}, {1, 0}}},
        // Every draw 0: each step swaps ball n with ball 0, which rotates the pool by one.
        ShuffleCase{"AllKeyDrawsZero",
                    EveryDraw(0),
                    {},
                    {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {97, 98}, {98, 99}, {99, 0}},
                    {}}),
    [](const ::testing::TestParamInfo<ShuffleCase>& info) { return std::string(info.param.name); });

TEST(ResetBalls, DrawsNinetyNineKeyNumbersThenNinetyNineColourNumbers) {
    // A recorded sequence of answers, as a replay would hold it.
    RecordedRandom r;
    unsigned state = 2026;
    for (int draw = 0; draw < 198; draw++) {
        int n = 99 - draw % 99;
        state = state * 1664525u + 1013904223u;
        r.answers.push_back(int((state >> 8) % unsigned(n + 1)));
    }
    ResetWith(&r);

    ASSERT_EQ(r.maxes.size(), 198u);
    for (int draw = 0; draw < 198; draw++) EXPECT_EQ(r.maxes[draw], 99 - draw % 99) << "draw " << draw;

    // The permutation those answers dictate: two Fisher-Yates passes, keys first.
    int keys[100], colours[100];
    for (int i = 0; i < 100; i++) {
        keys[i] = i;
        colours[i] = i % 4;
    }
    for (int n = 99, draw = 0; n >= 1; n--, draw++) std::swap(keys[n], keys[r.answers[draw]]);
    for (int n = 99, draw = 99; n >= 1; n--, draw++) std::swap(colours[n], colours[r.answers[draw]]);
    for (int i = 0; i < 100; i++) {
        EXPECT_EQ(BallPool[i].key, keys[i]) << "ball " << i;
        EXPECT_EQ(BallPool[i].colour, colours[i]) << "ball " << i;
    }
}

TEST(ResetBalls, StartsAFreshGameFromAPlayedOne) {
    // A played game: a tree, a fallen subtree with its pop-up, an unlinked ball.
    BuildTree({{50, 1}, {30, 0}, {20, 0}, {40, 0}, {70, 2}, {60, 3}});
    ASSERT_EQ(RemoveMatches(), 10);
    BallPool[6].key = 70;
    InsertBall(BallPool[6]);
    AdvanceScorePopups(100);
    for (Ball& b : BallPool) {
        b.moveElapsed = 17;
        b.moveDuration = 200;
    }

    ResetBalls();  // with whatever random numbers the kit gives
    EXPECT_EQ(TreeRoot, nullptr);
    int keyCount[100] = {};
    int colourCount[4] = {};
    for (const Ball& b : BallPool) {
        ASSERT_GE(b.key, 0);
        ASSERT_LT(b.key, 100);
        keyCount[b.key]++;
        ASSERT_GE(b.colour, 0);
        ASSERT_LT(b.colour, 4);
        colourCount[b.colour]++;
        EXPECT_EQ(b.left, nullptr);
        EXPECT_EQ(b.right, nullptr);
        EXPECT_EQ(b.removed, 0);
        EXPECT_EQ(b.falling, 0);
        EXPECT_EQ(b.targetX, 320);
        EXPECT_EQ(b.targetY, 500);
        EXPECT_EQ(b.moveElapsed, 1);
        EXPECT_EQ(b.moveDuration, 1);
        int x, y;
        GetBallPosition(b, &x, &y);
        EXPECT_EQ(x, 320);
        EXPECT_EQ(y, 500);
    }
    for (int k = 0; k < 100; k++) EXPECT_EQ(keyCount[k], 1) << "key " << k;
    for (int c = 0; c < 4; c++) EXPECT_EQ(colourCount[c], 25) << "colour " << c;
    for (const ScorePopup& p : ScorePopups) {
        EXPECT_EQ(p.elapsed, 0);
        EXPECT_EQ(p.duration, 0);
    }
    EXPECT_EQ(TreeHeight(), 0);
    EXPECT_EQ(RemoveMatches(), 0);
}

}  // namespace
