// The shared interpolation: its order of tests, its rounding and extreme ints.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "play/lerp.h"

namespace {

struct LerpCase {
    int a, b, t, d, expected;
};

TEST(Lerp, FollowsTheTableOfCases) {
    const LerpCase cases[] = {
        // d <= 0: b, whatever t is (tested first).
        {10, 20, 5, 0, 20},
        {10, 20, -5, 0, 20},
        {10, 20, 5, -1, 20},
        {10, 20, INT_MIN, INT_MIN, 20},
        // t < 0: a.
        {10, 20, -1, 100, 10},
        {10, 20, INT_MIN, 100, 10},
        // t > d: b.
        {10, 20, 101, 100, 20},
        {10, 20, INT_MAX, 100, 20},
        // The ends and the middle.
        {10, 20, 0, 100, 10},
        {10, 20, 100, 100, 20},
        {0, 255, 500, 1000, 127},
        {255, 0, 500, 1000, 127},
        {0, 255, 1000, 1000, 255},
        {255, 0, 1000, 1000, 0},
        // Truncation toward zero, not down.
        {0, -255, 500, 1000, -127},
        {-7, 0, 1, 2, -3},
        {7, 0, 1, 2, 3},
        {0, 1, 199, 200, 0},
        {426, 320, 50, 200, 399},
        {80, 30, 50, 200, 67},
        // Extreme ints, where 32-bit products would overflow.
        {INT_MAX, INT_MAX, 1, INT_MAX, INT_MAX},
        {INT_MIN, INT_MIN, INT_MAX - 1, INT_MAX, INT_MIN},
        {INT_MIN, INT_MAX, 0, INT_MAX, INT_MIN},
        {INT_MIN, INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {0, INT_MAX, 1000, 2000, INT_MAX / 2},
        {INT_MAX, INT_MIN, 1, 2, 0},  // (INT_MAX + INT_MIN) / 2 = -1 / 2, truncated to 0
    };
    for (const LerpCase& c : cases)
        EXPECT_EQ(Lerp(c.a, c.b, c.t, c.d), c.expected) << c.a << " " << c.b << " " << c.t << " " << c.d;
}

TEST(Lerp, ExtremeMiddlesMatchExactArithmetic) {
    const int values[] = {INT_MIN, INT_MIN + 1, -1000, -1, 0, 1, 1000, INT_MAX - 1, INT_MAX};
    const int durations[] = {1, 3, 200, 1000, INT_MAX};
    for (int a : values)
        for (int b : values)
            for (int d : durations)
                for (int t : {0, d / 3, d / 2, d - 1, d}) {
                    __int128 exact = (__int128(d - t) * a + __int128(t) * b) / d;
                    ASSERT_EQ(Lerp(a, b, t, d), int64_t(exact)) << a << " " << b << " " << t << " " << d;
                }
}

}  // namespace
