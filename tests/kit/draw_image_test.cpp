// Drawing pictures: opaque and transparent, brightness, blend, parts, mirroring,
// clipping and invalid handles.
#include <algorithm>
#include <climits>

#include "draw_test_support.h"

namespace {

using DrawImageTest = DrawTest;

TEST_F(DrawImageTest, OpaqueDrawingCopiesColoursAndIgnoresAlpha) {
    Fill(0x123456);
    // Alpha 0 pixels too are drawn when transparency is off.
    int h = SolidImage(4, 3, 0x00A0B0C0);
    ASSERT_GE(h, 0);
    EXPECT_EQ(DrawImage(10, 20, h, 0), 0);
    for (int y = 20; y < 23; y++)
        for (int x = 10; x < 14; x++) EXPECT_EQ(Pixel(x, y), 0xA0B0C0u) << x << "," << y;
    // The four neighbours just outside the 4x3 rectangle keep the fill, showing the picture covers
    // exactly x 10 to 13 and y 20 to 22.
    EXPECT_EQ(Pixel(9, 20), 0x123456u);
    EXPECT_EQ(Pixel(14, 20), 0x123456u);
    EXPECT_EQ(Pixel(10, 19), 0x123456u);
    EXPECT_EQ(Pixel(10, 23), 0x123456u);
}

TEST_F(DrawImageTest, TransparencyBlendsByThePictureAlpha) {
    const uint32_t background = 0x40C020;
    // Alphas 0 and 255 test the two ends; the others sit beside them and on both sides of the
    // midpoint.
    const uint32_t alphas[] = {0, 1, 64, 127, 128, 200, 254, 255};
    for (uint32_t a : alphas) {
        Fill(background);
        // The alpha goes into the top byte, the colour into the lower 24 bits.
        int h = SolidImage(2, 2, (a << 24) | 0xF08010);
        ASSERT_GE(h, 0);
        DrawImage(100, 100, h, 1);
        EXPECT_EQ(Pixel(100, 100), ExpectedMix(0xF08010, background, a)) << "alpha " << a;
        EXPECT_EQ(Pixel(101, 101), ExpectedMix(0xF08010, background, a)) << "alpha " << a;
    }
}

TEST_F(DrawImageTest, BrightnessScalesEveryChannelOfLaterDrawing) {
    int h = SolidImage(2, 2, 0xFFC8641E);
    ASSERT_GE(h, 0);
    // The last case is out of range: 300 is expected to act as 255 and -5 as 0, as the clamps
    // below compute.
    struct Case { int r, g, b; } cases[] = {{255, 255, 255}, {128, 128, 128}, {0, 0, 0}, {255, 100, 0}, {300, -5, 51}};
    for (const Case& c : cases) {
        SetBrightness(c.r, c.g, c.b);
        DrawImage(0, 0, h, 0);   // opaque
        DrawImage(10, 0, h, 1);  // transparent path, alpha 255
        // The opaque and the transparent path must give the same scaled colour, since alpha 255
        // leaves nothing of the background.
        uint32_t r = Scaled(0xC8, std::clamp(c.r, 0, 255));
        uint32_t g = Scaled(0x64, std::clamp(c.g, 0, 255));
        uint32_t b = Scaled(0x1E, std::clamp(c.b, 0, 255));
        uint32_t want = (r << 16) | (g << 8) | b;
        EXPECT_EQ(Pixel(0, 0), want) << c.r << " " << c.g << " " << c.b;
        EXPECT_EQ(Pixel(10, 0), want) << c.r << " " << c.g << " " << c.b;
    }
}

TEST_F(DrawImageTest, BlendCombinesWithThePictureAlphaAndBrightness) {
    const uint32_t background = 0x204060;
    Fill(background);
    int opaque = SolidImage(1, 1, 0xFFFFFFFF);
    int half = SolidImage(1, 1, 0x80FFFFFF);
    ASSERT_GE(half, 0);
    EXPECT_EQ(SetBlend(1, 112), 0);
    DrawImage(0, 0, opaque, 0);
    DrawImage(1, 0, opaque, 1);
    DrawImage(2, 0, half, 1);
    DrawImage(3, 0, half, 0);  // alpha ignored, the blend still applies
    // The blend and the picture alpha multiply: 128 * 112 / 255 is about 56.2, so the half-alpha
    // picture is expected to mix at 56.
    const uint32_t a112 = 112, aHalf = uint32_t(std::lround(128.0 * 112 / 255));
    EXPECT_EQ(Pixel(0, 0), ExpectedMix(0xFFFFFF, background, a112));
    EXPECT_EQ(Pixel(1, 0), ExpectedMix(0xFFFFFF, background, a112));
    EXPECT_EQ(Pixel(2, 0), ExpectedMix(0xFFFFFF, background, aHalf));
    EXPECT_EQ(Pixel(3, 0), ExpectedMix(0xFFFFFF, background, a112));

    SetBrightness(100, 100, 100);
    DrawImage(4, 0, opaque, 1);
    // With brightness 100 the white source is expected as 0x646464 before the blend of 112 is
    // applied to it.
    EXPECT_EQ(Pixel(4, 0), ExpectedMix(0x646464, background, a112));

    // Back to opaque drawing.
    SetBrightness(255, 255, 255);
    // Blend mode 0 returns to plain drawing, so the half-alpha picture drawn opaque covers the
    // background fully.
    EXPECT_EQ(SetBlend(0, 0), 0);
    DrawImage(5, 0, half, 0);
    EXPECT_EQ(Pixel(5, 0), 0xFFFFFFu);
    // Blend 0 draws nothing, blend 255 is opaque; out-of-range parameters clamp.
    SetBlend(1, -20);
    DrawImage(6, 0, opaque, 0);
    EXPECT_EQ(Pixel(6, 0), background);
    SetBlend(1, 999);
    DrawImage(7, 0, opaque, 0);
    EXPECT_EQ(Pixel(7, 0), 0xFFFFFFu);
}

TEST_F(DrawImageTest, UnknownBlendModeIsRefusedAndChangesNothing) {
    SetBlend(1, 100);
    // A refused mode returns -1 and the earlier blend of 100 stays in force, so the pixel mixes
    // white with the cleared black at 100.
    EXPECT_EQ(SetBlend(2, 255), -1);
    int h = SolidImage(1, 1, 0xFFFFFFFF);
    DrawImage(0, 0, h, 0);
    EXPECT_EQ(Pixel(0, 0), ExpectedMix(0xFFFFFF, 0, 100));
}

TEST_F(DrawImageTest, PartsTakeTheirSourceRectangleAndMirror) {
    int h = CoordinateImage(20, 10);
    ASSERT_GE(h, 0);
    // Source (3, 2), 5 by 4, drawn at (100, 50) with transparency and no mirroring; each pixel is
    // expected to hold its source x in red, its source y in green and 7 in blue.
    EXPECT_EQ(DrawImagePart(100, 50, 3, 2, 5, 4, h, 1, 0), 0);
    for (int j = 0; j < 4; j++)
        for (int i = 0; i < 5; i++)
            EXPECT_EQ(Pixel(100 + i, 50 + j), (uint32_t(3 + i) << 16) | (uint32_t(2 + j) << 8) | 7) << i << "," << j;
    EXPECT_EQ(Pixel(105, 50), 0u);
    EXPECT_EQ(Pixel(100, 54), 0u);

    // turn 1: the same part, mirrored left to right.
    ClearScreen(nullptr);
    DrawImagePart(100, 50, 3, 2, 5, 4, h, 1, 1);
    // The part spans source columns 3 to 7, so mirrored screen column i holds source column 7 - i.
    for (int i = 0; i < 5; i++) EXPECT_EQ(Pixel(100 + i, 50) >> 16, uint32_t(7 - i)) << i;
}

TEST_F(DrawImageTest, PartOfTheBarByWidth) {
    // As the play screen's timer bar: the left w x 26 pixels; nothing for w < 1.
    int bar = SolidImage(573, 26, 0xFF00FF00);
    // Widths 0 and -5 must still return success and draw nothing.
    for (int w : {-5, 0}) {
        EXPECT_EQ(DrawImagePart(34, 438, 0, 0, w, 26, bar, 1, 0), 0);
        EXPECT_EQ(LitPixels(), 0) << w;
    }
    DrawImagePart(34, 438, 0, 0, 1, 26, bar, 1, 0);
    EXPECT_EQ(LitPixels(), 26);
    ClearScreen(nullptr);
    DrawImagePart(34, 438, 0, 0, 300, 26, bar, 1, 0);
    EXPECT_EQ(LitPixels(), 300 * 26);
    // Width 300 from x 34 covers columns 34 to 333; column 334 stays dark.
    EXPECT_EQ(Pixel(333, 438), 0x00FF00u);
    EXPECT_EQ(Pixel(334, 438), 0u);
}

TEST_F(DrawImageTest, PartsBeyondThePictureDrawOnlyThePicture) {
    int h = CoordinateImage(10, 10);
    // Source rectangle sticking out on every side: only the 10x10 picture shows,
    // each pixel where the rectangle puts it.
    DrawImagePart(200, 200, -3, -2, 20, 20, h, 0, 0);
    EXPECT_EQ(LitPixels(), 100);
    // Pixels land offset by the source origin: source (0, 0) at (203, 202) and source (9, 9) at
    // (212, 211).
    EXPECT_EQ(Pixel(203, 202), 0xFF000007u & 0xFFFFFFu);
    EXPECT_EQ(Pixel(212, 211), (9u << 16) | (9u << 8) | 7);
    // Mirrored: the rectangle's column i shows source column srcX + w - 1 - i.
    ClearScreen(nullptr);
    DrawImagePart(200, 200, -3, 0, 20, 1, h, 0, 1);
    EXPECT_EQ(LitPixels(), 10);
    for (int i = 0; i < 20; i++) {
        // Worked case: i = 7 gives source column 9 and i = 16 gives column 0; every other i falls
        // outside the 10-wide picture and stays dark.
        int source = -3 + 20 - 1 - i;
        uint32_t want = (source >= 0 && source < 10) ? ((uint32_t(source) << 16) | 7) : 0;
        EXPECT_EQ(Pixel(200 + i, 200), want) << i;
    }
    // Entirely outside the picture: nothing.
    ClearScreen(nullptr);
    DrawImagePart(0, 0, 10, 0, 5, 5, h, 0, 0);
    // Extreme INT_MAX and INT_MIN rectangles must draw nothing, so the clipping arithmetic must
    // not wrap into a visible range.
    DrawImagePart(0, 0, INT_MAX, INT_MAX, INT_MAX, INT_MAX, h, 0, 1);
    DrawImagePart(0, 0, INT_MIN, INT_MIN, INT_MAX, INT_MAX, h, 0, 0);
    EXPECT_EQ(LitPixels(), 0);
}

TEST_F(DrawImageTest, ClippedAtEveryEdge) {
    int h = CoordinateImage(30, 30);
    // Worked case {-10, -10}: 20 of the 30 columns and rows reach the screen, 400 pixels; {630,
    // 470} leaves 10 by 10 on the 640x480 screen.
    struct Case { int x, y, visible; } cases[] = {
        {-10, -10, 20 * 20}, {630, 470, 10 * 10}, {-29, 100, 1 * 30}, {639, 479, 1},
        {-30, 0, 0}, {640, 0, 0}, {0, 480, 0}, {0, -30, 0},
        {INT_MIN, INT_MIN, 0}, {INT_MAX, INT_MAX, 0}, {INT_MIN, 0, 0}, {0, INT_MAX, 0},
    };
    for (const Case& c : cases) {
        ClearScreen(nullptr);
        EXPECT_EQ(DrawImage(c.x, c.y, h, 0), 0);
        EXPECT_EQ(LitPixels(), c.visible) << c.x << "," << c.y;
        // The mirrored and the unmirrored part must both light the same count as the plain draw.
        for (int turn = 0; turn < 2; turn++) DrawImagePart(c.x, c.y, 0, 0, 30, 30, h, 1, turn);
        EXPECT_EQ(LitPixels(), c.visible) << c.x << "," << c.y;
    }
    // The pixel drawn at the screen's corner is the right one of the picture.
    ClearScreen(nullptr);
    DrawImage(-10, -12, h, 0);
    // Drawn at (-10, -12), the screen's corner shows picture pixel (10, 12).
    EXPECT_EQ(Pixel(0, 0), (10u << 16) | (12u << 8) | 7);
    DrawImage(630, 470, h, 0);
    EXPECT_EQ(Pixel(639, 479), (9u << 16) | (9u << 8) | 7);
}

TEST_F(DrawImageTest, InvalidHandlesDrawNothing) {
    Fill(0x010203);
    int valid = SolidImage(5, 5, 0xFFFFFFFF);
    // Negative handles, handles at or past the table size and the handle after the last created
    // image must all be refused.
    for (int handle : {-1, -2, INT_MIN, INT_MAX, kitdraw::ImageTableSize, valid + 1}) {
        EXPECT_EQ(DrawImage(0, 0, handle, 0), -1) << handle;
        EXPECT_EQ(DrawImage(0, 0, handle, 1), -1) << handle;
        EXPECT_EQ(DrawImagePart(0, 0, 0, 0, 5, 5, handle, 0, 0), -1) << handle;
        EXPECT_EQ(DrawPieGauge(10, 10, 100.0, handle), -1) << handle;
        int w = 7, hgt = 7;
        EXPECT_EQ(QueryImageSize(handle, &w, &hgt), -1);
        // A refused size query must leave its outputs untouched.
        EXPECT_EQ(w, 7);
    }
    // The whole frame is checked, so a refused draw that still wrote anywhere fails here.
    for (int i = 0; i < KitScreenWidth * KitScreenHeight; i++) ASSERT_EQ(KitFramePixels()[i], 0x010203u);
    int w = 0, hgt = 0;
    EXPECT_EQ(QueryImageSize(valid, &w, &hgt), 0);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(hgt, 5);
}

TEST_F(DrawImageTest, DrawingWorksWithoutTheKitStarted) {
    // The tests above run without KitInit; this states it: the frame buffer is
    // there and ClearScreen gives black.
    Fill(0xFFFFFF);
    EXPECT_EQ(ClearScreen(nullptr), 0);
    EXPECT_EQ(LitPixels(), 0);
}

TEST_F(DrawImageTest, ClearScreenClearsOnlyTheRectangleClipped) {
    Fill(0xFFFFFF);
    KitRect area{10, 20, 30, 25};
    EXPECT_EQ(ClearScreen(&area), 0);
    // The rectangle reads as left, top, right, bottom with right and bottom excluded: 20 by 5
    // pixels are cleared.
    EXPECT_EQ(LitPixels(), 640 * 480 - 20 * 5);
    EXPECT_EQ(Pixel(10, 20), 0u);
    EXPECT_EQ(Pixel(29, 24), 0u);
    EXPECT_EQ(Pixel(30, 24), 0xFFFFFFu);
    EXPECT_EQ(Pixel(29, 25), 0xFFFFFFu);
    // The huge rectangle is expected to clip to the whole screen and clear all of it.
    KitRect huge{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
    ClearScreen(&huge);
    EXPECT_EQ(LitPixels(), 0);
    Fill(0xFFFFFF);
    // A right edge of 40 left of the left edge of 50 makes an empty rectangle, which clears
    // nothing.
    KitRect empty{50, 50, 40, 60};
    ClearScreen(&empty);
    EXPECT_EQ(LitPixels(), 640 * 480);
}

TEST(PackColorTest, PacksChannels) {
    EXPECT_EQ(PackColor(255, 255, 255), 0xFFFFFFu);
    EXPECT_EQ(PackColor(0x12, 0x34, 0x56), 0x123456u);
    EXPECT_EQ(PackColor(0, 0, 0), 0u);
}

}  // namespace
