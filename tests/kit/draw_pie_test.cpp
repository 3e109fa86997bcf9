// The pie gauge: the sector from 12 o'clock clockwise, centred on its point.
#include <climits>
#include <cmath>

#include "draw_test_support.h"

namespace {

using DrawPieTest = DrawTest;

constexpr int Side = 100;
constexpr int Cx = 320, Cy = 128;           // the countdown's gauge
constexpr int Left = Cx - Side / 2, Top = Cy - Side / 2;

bool Lit(int i, int j) {
    return KitFramePixels()[(Top + j) * KitScreenWidth + Left + i] != 0;
}

TEST_F(DrawPieTest, SectorsAtTheCountdownPercentages) {
    int circle = SolidImage(Side, Side, 0xFFFFFFFF);
    ASSERT_GE(circle, 0);

    EXPECT_EQ(DrawPieGauge(Cx, Cy, 0.0, circle), 0);
    EXPECT_EQ(LitPixels(), 0);

    // A quarter: exactly the top-right quadrant of the picture.
    DrawPieGauge(Cx, Cy, 25.0, circle);
    EXPECT_EQ(LitPixels(), Side * Side / 4);
    EXPECT_TRUE(Lit(50, 0));
    EXPECT_TRUE(Lit(99, 49));
    EXPECT_TRUE(Lit(50, 49));
    EXPECT_FALSE(Lit(49, 0));
    EXPECT_FALSE(Lit(99, 50));

    // A half: exactly the right half.
    ClearScreen(nullptr);
    DrawPieGauge(Cx, Cy, 50.0, circle);
    EXPECT_EQ(LitPixels(), Side * Side / 2);
    EXPECT_TRUE(Lit(50, 99));
    EXPECT_FALSE(Lit(49, 99));
    EXPECT_FALSE(Lit(49, 0));

    // 99.9: the missing sliver (0.36 degrees) is narrower than the angle of any
    // pixel centre of a 100-pixel picture, so all of it shows.
    ClearScreen(nullptr);
    DrawPieGauge(Cx, Cy, 99.9, circle);
    EXPECT_EQ(LitPixels(), Side * Side);

    ClearScreen(nullptr);
    DrawPieGauge(Cx, Cy, 100.0, circle);
    EXPECT_EQ(LitPixels(), Side * Side);
    EXPECT_TRUE(Lit(0, 0));
    EXPECT_TRUE(Lit(99, 99));
}

TEST_F(DrawPieTest, AlmostFullGaugeLeavesASliverLeftOf12OClock) {
    // 400 pixels across: the pixel centres just left of the upward axis that are
    // far enough from the centre fall inside the missing 0.1 per cent.
    const int side = 400;
    int big = SolidImage(side, side, 0xFFFFFFFF);
    DrawPieGauge(320, 240, 99.9, big);
    const int left = 320 - side / 2, top = 240 - side / 2;  // (120, 40)
    int lit = LitPixels();
    EXPECT_LT(lit, side * side);
    EXPECT_GT(lit, side * side - 200);
    // Column 199 is the first left of the axis (centre offset -0.5): missing
    // while tan(0.1% of a turn) * height < 0.5, i.e. above 79.6 pixels up.
    EXPECT_EQ(Pixel(left + 199, top + 0), 0u);
    EXPECT_EQ(Pixel(left + 199, top + 119), 0u);
    EXPECT_NE(Pixel(left + 199, top + 121), 0u);
    EXPECT_NE(Pixel(left + 198, top + 0), 0u);
    EXPECT_NE(Pixel(left + 200, top + 0), 0u);
    EXPECT_NE(Pixel(left + 199, top + 399), 0u);
}

TEST_F(DrawPieTest, EveryPixelFollowsTheAngleRule) {
    // An odd size, so that one pixel sits on the centre (angle 0: drawn for any
    // percentage above 0).
    const int side = 31;
    int circle = SolidImage(side, side, 0xFFFFFFFF);
    const int left = 200 - side / 2, top = 200 - side / 2;
    for (double percent : {0.5, 12.5, 33.3, 62.5, 87.5, 99.0}) {
        ClearScreen(nullptr);
        DrawPieGauge(200, 200, percent, circle);
        for (int j = 0; j < side; j++) {
            for (int i = 0; i < side; i++) {
                double dx = i + 0.5 - side / 2.0, dy = j + 0.5 - side / 2.0;
                double turn = std::atan2(dx, 0.0 - dy) / (2 * M_PI);
                if (turn < 0) turn += 1;
                bool want = turn < percent / 100.0;
                ASSERT_EQ(Pixel(left + i, top + j) != 0, want) << percent << "% at " << i << "," << j;
            }
        }
        EXPECT_NE(Pixel(200, 200), 0u) << percent;  // the centre pixel
    }
}

TEST_F(DrawPieTest, OutOfRangePercentagesAndAlpha) {
    int circle = SolidImage(10, 10, 0xFFFFFFFF);
    for (double p : {-5.0, -0.0, std::nan("")}) {
        DrawPieGauge(100, 100, p, circle);
        EXPECT_EQ(LitPixels(), 0) << p;
    }
    DrawPieGauge(100, 100, 250.0, circle);
    EXPECT_EQ(LitPixels(), 100);

    // The picture's alpha and the blend apply as for DrawImage.
    ClearScreen(nullptr);
    int faint = SolidImage(10, 10, 0x80FF0000);
    DrawPieGauge(100, 100, 100.0, faint);
    EXPECT_EQ(Pixel(100, 100), ExpectedMix(0xFF0000, 0, 0x80));
    SetBlend(1, 128);
    ClearScreen(nullptr);
    DrawPieGauge(100, 100, 100.0, circle);
    EXPECT_EQ(Pixel(100, 100), ExpectedMix(0xFFFFFF, 0, 128));
}

TEST_F(DrawPieTest, ClippedAtTheEdges) {
    int circle = SolidImage(40, 40, 0xFFFFFFFF);
    DrawPieGauge(0, 0, 100.0, circle);
    EXPECT_EQ(LitPixels(), 20 * 20);
    ClearScreen(nullptr);
    DrawPieGauge(640, 480, 60.0, circle);
    // Only the picture's top-left quarter falls on the screen, outside a 60% sector.
    EXPECT_EQ(LitPixels(), 0);
    for (int c : {INT_MIN, INT_MAX}) {
        DrawPieGauge(c, c, 100.0, circle);
        DrawPieGauge(c, 100, 50.0, circle);
        DrawPieGauge(100, c, 50.0, circle);
    }
    EXPECT_EQ(LitPixels(), 0);
}

}  // namespace
