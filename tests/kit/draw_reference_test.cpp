// A whole frame of typical drawing compared with its reference picture, so that
// any change in what the renderer puts on the screen shows up.
#include <cmath>

#include "common/reference_image.h"
#include "draw_test_support.h"

namespace {

using DrawReferenceTest = DrawTest;

// A 30 x 30 ball: a disc with a soft (partly transparent) rim.
int BallImage(uint32_t rgb) {
    // The rim fades over two pixels: alpha is full within distance 12.5 of the centre and zero
    // beyond 14.5; at d = 13.5, (14.5 - 13.5) / 2 = 0.5, stored as 128.
    std::vector<uint32_t> pixels(30 * 30);
    for (int y = 0; y < 30; y++)
        for (int x = 0; x < 30; x++) {
            double d = std::hypot(x + 0.5 - 15, y + 0.5 - 15);
            double a = std::clamp((14.5 - d) / 2.0, 0.0, 1.0);
            pixels[y * 30 + x] = (uint32_t(std::lround(a * 255)) << 24) | rgb;
        }
    return kitdraw::CreateImageFromPixels(pixels.data(), 30, 30);
}

// Red rises with x and green with y from 0 toward 255, blue stays 0x40; at x = 320 of 640, red is
// 320 * 255 / 640 = 127.
int GradientImage(int width, int height) {
    std::vector<uint32_t> pixels(size_t(width) * height);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            pixels[size_t(y) * width + x] = 0xFF000000u | (uint32_t(x * 255 / width) << 16) |
                                            (uint32_t(y * 255 / height) << 8) | 0x40;
    return kitdraw::CreateImageFromPixels(pixels.data(), width, height);
}

TEST_F(DrawReferenceTest, PlayLikeFrame) {
    const int back = GradientImage(640, 480);
    const int balls[] = {BallImage(0xE03030), BallImage(0x30C040), BallImage(0x3050E0), BallImage(0xE0D020)};
    const int circle = BallImage(0xFFFFFF);
    const unsigned white = PackColor(255, 255, 255), red = PackColor(255, 0, 0);

    DrawImage(0, 0, back, 0);
    DrawLineSegment(0, 255, 640, 255, red, 1);
    DrawLineSegment(0, 256, 640, 256, red, 1);
    // Seven balls, 70 apart around x 320, at heights cycling 80, 130, 180, each joined by a line
    // to the centre of the ball drawn at (320, 30).
    for (int i = 0; i < 7; i++) {
        int x = 320 + (i - 3) * 70, y = 80 + (i % 3) * 50;
        DrawLineSegment(320 + 15, 30 + 15, x + 15, y + 15, white, 1);
        DrawImage(x, y, balls[i % 4], 1);
    }
    DrawImage(320, 30, balls[0], 1);
    // The blend applies only to the one ball drawn between SetBlend(1, 112) and SetBlend(0, 0).
    SetBlend(1, 112);
    DrawImage(500, 300, balls[2], 1);
    SetBlend(0, 0);
    DrawPieGauge(100, 350, 62.5, circle);
    DrawRectangle(200, 300, 400, 340, white, 0);
    DrawRectangle(210, 350, 300, 370, PackColor(0, 0, 0), 1);
    // The left 200 columns of the gradient, mirrored, drawn where the play screen's timer bar
    // sits.
    DrawImagePart(34, 438, 0, 0, 200, 26, back, 1, 1);
    DrawTextAt(210, 310, "Score 12345 \x83\x89\x83\x93\x83\x4e \xb6\xc0\xb6\xc5", white, 0);  // ランク ｶﾀｶﾅ
    DrawTextAt(210, 400, "\x8d\xc4\x8a\x4a(Esc)", PackColor(0, 0, 0), white);                 // 再開(Esc)
    // Brightness 160 dims only the formatted number and the last ball before it is set back to
    // full.
    SetBrightness(160, 160, 160);
    DrawFormattedText(420, 350, white, "%d", 4096);
    DrawImage(600, 440, balls[3], 1);
    SetBrightness(255, 255, 255);
    ExpectFrameMatchesReference("kit_play_like_frame");
}

}  // namespace
