// Lines and boxes: which pixels, brightness and blend, clipping.
#include <climits>
#include <cstdlib>
#include <set>
#include <utility>

#include "draw_test_support.h"

namespace {

using DrawShapesTest = DrawTest;
using PixelSet = std::set<std::pair<int, int>>;

PixelSet LitSet() {
    PixelSet lit;
    for (int y = 0; y < KitScreenHeight; y++)
        for (int x = 0; x < KitScreenWidth; x++)
            if (KitFramePixels()[y * KitScreenWidth + x]) lit.insert({x, y});
    return lit;
}

TEST_F(DrawShapesTest, HorizontalLineExcludesItsEndPoint) {
    // The play screen's limit line, (0, 255) to (640, 255): x 0..639.
    unsigned red = PackColor(255, 0, 0);
    EXPECT_EQ(DrawLineSegment(0, 255, 640, 255, red, 1), 0);
    EXPECT_EQ(LitPixels(), 640);
    EXPECT_EQ(Pixel(0, 255), 0xFF0000u);
    EXPECT_EQ(Pixel(639, 255), 0xFF0000u);
    ClearScreen(nullptr);
    DrawLineSegment(10, 10, 20, 10, red, 1);
    EXPECT_EQ(LitPixels(), 10);
    EXPECT_EQ(Pixel(20, 10), 0u);
    // Backwards: from 20 down to 11.
    ClearScreen(nullptr);
    DrawLineSegment(20, 10, 10, 10, red, 1);
    EXPECT_EQ(LitPixels(), 10);
    EXPECT_EQ(Pixel(20, 10), 0xFF0000u);
    EXPECT_EQ(Pixel(10, 10), 0u);
    // A point to itself draws nothing.
    ClearScreen(nullptr);
    DrawLineSegment(5, 5, 5, 5, red, 1);
    EXPECT_EQ(LitPixels(), 0);
}

TEST_F(DrawShapesTest, SlopedLinesFollowTheMidpointRule) {
    struct Case { int x1, y1, x2, y2; PixelSet want; } cases[] = {
        {0, 0, 4, 4, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}}},   // 0.5 rounds up
        {0, 0, 2, 5, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}}},
        {10, 10, 6, 8, {{10, 10}, {9, 10}, {8, 9}, {7, 9}}},
        {3, 9, 3, 5, {{3, 9}, {3, 8}, {3, 7}, {3, 6}}},
    };
    for (const Case& c : cases) {
        ClearScreen(nullptr);
        DrawLineSegment(c.x1, c.y1, c.x2, c.y2, 0xFFFFFF, 1);
        EXPECT_EQ(LitSet(), c.want) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
    }
}

TEST_F(DrawShapesTest, LinesWithFarEndPointsAreClippedExactly) {
    // Each pixel of a 1-pixel line has exactly one neighbour-step from the
    // previous; a far line crossing the screen lights the same pixels as a
    // near line of the same slope.
    DrawLineSegment(INT_MIN, 100, INT_MAX, 100, 0xFFFFFF, 1);
    EXPECT_EQ(LitPixels(), 640);
    ClearScreen(nullptr);
    DrawLineSegment(-1000, -1000, 1000, 1000, 0xFFFFFF, 1);
    EXPECT_EQ(LitPixels(), 480);
    for (int k = 0; k < 480; k++) EXPECT_EQ(Pixel(k, k), 0xFFFFFFu);
    ClearScreen(nullptr);
    DrawLineSegment(100, INT_MIN, 100, INT_MAX, 0xFFFFFF, 1);
    EXPECT_EQ(LitPixels(), 480);
    // Nowhere near the screen.
    ClearScreen(nullptr);
    DrawLineSegment(INT_MIN, INT_MIN, INT_MAX, INT_MIN, 0xFFFFFF, 1);
    DrawLineSegment(INT_MAX, INT_MAX, INT_MIN, INT_MAX, 0xFFFFFF, 1);
    DrawLineSegment(INT_MIN, INT_MAX, INT_MIN, INT_MIN, 0xFFFFFF, 1);
    DrawLineSegment(-10, 500, 700, 490, 0xFFFFFF, 1);
    EXPECT_EQ(LitPixels(), 0);
    // A steep line from far above: its pixels on screen match the midpoint rule.
    ClearScreen(nullptr);
    const int x1 = 0, y1 = -3000, x2 = 300, y2 = 3000;
    DrawLineSegment(x1, y1, x2, y2, 0xFFFFFF, 1);
    PixelSet want;
    for (long k = 0; k < 6000; k++) {
        long y = y1 + k;
        long x = x1 + (2 * k * 300 + 6000) / (2 * 6000);
        if (y >= 0 && y < 480) want.insert({int(x), int(y)});
    }
    EXPECT_EQ(LitSet(), want);
}

TEST_F(DrawShapesTest, BoxesAreExclusiveOfTheirFarCorner) {
    unsigned white = PackColor(255, 255, 255);
    EXPECT_EQ(DrawRectangle(10, 20, 15, 24, white, 1), 0);
    EXPECT_EQ(LitPixels(), 5 * 4);
    EXPECT_EQ(Pixel(14, 23), 0xFFFFFFu);
    EXPECT_EQ(Pixel(15, 23), 0u);
    EXPECT_EQ(Pixel(14, 24), 0u);

    // The outline is the border of the same area.
    ClearScreen(nullptr);
    DrawRectangle(10, 20, 15, 24, white, 0);
    PixelSet want;
    for (int x = 10; x < 15; x++) want.insert({x, 20}), want.insert({x, 23});
    for (int y = 20; y < 24; y++) want.insert({10, y}), want.insert({14, y});
    EXPECT_EQ(LitSet(), want);

    // Corners in either order give the same box.
    ClearScreen(nullptr);
    DrawRectangle(15, 24, 10, 20, white, 0);
    EXPECT_EQ(LitSet(), want);

    // Empty boxes draw nothing.
    ClearScreen(nullptr);
    DrawRectangle(10, 10, 10, 30, white, 1);
    DrawRectangle(10, 10, 30, 10, white, 0);
    EXPECT_EQ(LitPixels(), 0);
}

TEST_F(DrawShapesTest, BoxOutlineBlendsEachPixelOnce) {
    SetBlend(1, 128);
    DrawRectangle(10, 10, 20, 20, 0xFFFFFF, 0);
    const uint32_t want = ExpectedMix(0xFFFFFF, 0, 128);
    for (auto [x, y] : LitSet()) EXPECT_EQ(Pixel(x, y), want) << x << "," << y;
    EXPECT_EQ(LitPixels(), 36);
}

TEST_F(DrawShapesTest, BrightnessAndBlendApplyToLinesAndBoxes) {
    Fill(0x000080);
    SetBrightness(128, 64, 255);
    DrawLineSegment(0, 0, 10, 0, 0xFFFFFF, 1);
    DrawRectangle(0, 1, 10, 2, 0xFFFFFF, 1);
    const uint32_t shaded = (Scaled(255, 128) << 16) | (Scaled(255, 64) << 8) | 255;
    EXPECT_EQ(Pixel(5, 0), shaded);
    EXPECT_EQ(Pixel(5, 1), shaded);
    SetBlend(1, 64);
    DrawLineSegment(0, 2, 10, 2, 0xFFFFFF, 1);
    DrawRectangle(0, 3, 10, 4, 0xFFFFFF, 1);
    EXPECT_EQ(Pixel(5, 2), ExpectedMix(shaded, 0x000080, 64));
    EXPECT_EQ(Pixel(5, 3), ExpectedMix(shaded, 0x000080, 64));
}

TEST_F(DrawShapesTest, BoxesAreClipped) {
    DrawRectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0xFFFFFF, 1);
    EXPECT_EQ(LitPixels(), 640 * 480);
    ClearScreen(nullptr);
    DrawRectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0xFFFFFF, 0);
    EXPECT_EQ(LitPixels(), 0);  // its border lies far outside
    DrawRectangle(-5, -5, 5, 5, 0xFFFFFF, 0);
    EXPECT_EQ(LitPixels(), 5 + 4);  // right column x 4 and bottom row y 4 remain
    ClearScreen(nullptr);
    DrawRectangle(635, 475, 700, 500, 0xFFFFFF, 1);
    EXPECT_EQ(LitPixels(), 25);
}

}  // namespace
