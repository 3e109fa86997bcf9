// RandomUpTo: inclusive bounds, no modulo bias, seeding, and the test's own
// answers through KitSetRandomSource.
#include <climits>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "kit/kit.h"
#include "kit/kit_headless.h"

namespace {
// Each max is drawn 20000 times within [0, max]; only maxima up to 1000 must also reach both ends,
// since hitting exactly 0 or INT_MAX by chance is not expected.
TEST(RandomUpTo, StaysWithinZeroAndMaxAndReachesBoth) {
    SeedRandom(12345);
    for (int max : {0, 1, 2, 9, 99, 1000, INT_MAX}) {
        bool sawZero = false, sawMax = false;
        for (int i = 0; i < 20000; ++i) {
            int r = RandomUpTo(max);
            ASSERT_GE(r, 0) << max;
            ASSERT_LE(r, max) << max;
            sawZero |= r == 0;
            sawMax |= r == max;
        }
        if (max <= 1000) {
            EXPECT_TRUE(sawZero) << max;
            EXPECT_TRUE(sawMax) << max;
        }
    }
}

TEST(RandomUpTo, NegativeMaxGivesZero) { EXPECT_EQ(RandomUpTo(-5), 0); }

TEST(RandomUpTo, TenChoicesAreEvenlySpread) {
    // Chi-square with 9 degrees of freedom: 27.9 is the 0.1 % tail.
    SeedRandom(777);
    constexpr int Draws = 100000;
    int counts[10] = {};
    for (int i = 0; i < Draws; ++i) ++counts[RandomUpTo(9)];
    double chi = 0;
    // Adds each count's squared distance from the expected 10000, scaled by 10000: a count of
    // 10300 adds 9.
    for (int c : counts) chi += (c - Draws / 10.0) * (c - Draws / 10.0) / (Draws / 10.0);
    EXPECT_LT(chi, 27.9);
}

TEST(RandomUpTo, LargeRangesHaveNoModuloBias) {
    // With 3 * 2^29 outcomes, a plain "r % range" of 32-bit draws gives the
    // lowest 2^30 values three chances in four instead of two in three.
    SeedRandom(99);
    // Here max + 1 = 1610612736 outcomes, and the 2^30 values below 1073741824 are exactly two
    // thirds of them.
    const int max = 3 * (1 << 29) - 1;
    constexpr int Draws = 200000;
    int low = 0;
    // Each bool adds 1; a biased draw would give about 0.75, far outside the 0.01 tolerance.
    for (int i = 0; i < Draws; ++i) low += RandomUpTo(max) < (1 << 30);
    EXPECT_NEAR(static_cast<double>(low) / Draws, 2.0 / 3.0, 0.01);
}

TEST(RandomUpTo, TheSameSeedGivesTheSameSequence) {
    std::vector<int> a, b, c;
    SeedRandom(42);
    for (int i = 0; i < 100; ++i) a.push_back(RandomUpTo(99));
    SeedRandom(42);
    for (int i = 0; i < 100; ++i) b.push_back(RandomUpTo(99));
    SeedRandom(43);
    for (int i = 0; i < 100; ++i) c.push_back(RandomUpTo(99));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

// Scripted answers for KitSetRandomSource; the callback reaches this through its context pointer.
struct Script {
    std::vector<int> answers;
    std::vector<int> maxSeen;
    size_t next = 0;
};

int Answer(int max, void* context) {
    Script* s = static_cast<Script*>(context);
    s->maxSeen.push_back(max);
    // The counter wraps through answers, so a fourth call would get 3 again.
    return s->answers[s->next++ % s->answers.size()];
}

TEST(RandomUpTo, TheTestsSourceAnswersWhileSet) {
    Script script;
    script.answers = {3, 0, 7};
    KitSetRandomSource(Answer, &script);
    EXPECT_EQ(RandomUpTo(9), 3);
    EXPECT_EQ(RandomUpTo(99), 0);
    EXPECT_EQ(RandomUpTo(7), 7);
    EXPECT_EQ(script.maxSeen, (std::vector<int>{9, 99, 7}));
    // With the source cleared, draws come from the seeded generator again, and maxSeen staying at
    // three shows Answer is no longer called.
    KitSetRandomSource(nullptr, nullptr);
    SeedRandom(1);
    int r = RandomUpTo(5);
    EXPECT_GE(r, 0);
    EXPECT_LE(r, 5);
    EXPECT_EQ(script.maxSeen.size(), 3u);
}
}  // namespace
