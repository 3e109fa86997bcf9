// Pictures and boxes of every width over a frame of noise, in every draw state:
// each pixel must be what the blend formula gives, whatever the picture's width
// (the drawing loops take several pixels at a time and the rest one by one)
// and whether it is mirrored.
#include <cstdint>
#include <random>
#include <vector>

#include "draw_test_support.h"

namespace {

// One draw setting to test: the three brightness values go to SetBrightness, and blend chooses
// between opaque drawing and SetBlend(1, blend), as Apply shows.
struct DrawState {
    int r, g, b;   // brightness
    int blend;     // -1: opaque drawing, else SetBlend(1, blend)
};

// The states cover full, half, uneven and zero brightness, and opaque, partial, zero and full
// blend. With blend 0 every pixel must stay noise; with brightness 0 every drawn colour is black
// before mixing.
const DrawState States[] = {
    {255, 255, 255, -1}, {128, 128, 128, -1}, {200, 90, 31, -1}, {0, 0, 0, -1},
    {255, 255, 255, 112}, {128, 128, 128, 112}, {77, 250, 3, 200}, {255, 255, 255, 0},
    {160, 160, 160, 255},
};

class DrawSpans : public DrawTest {
protected:
    // The fixed seed 1234 gives the same noise and picture on every run, so a failing case
    // repeats. Noise is a random 24-bit colour with the top byte zero.
    void SetUp() override {
        DrawTest::SetUp();
        std::mt19937 random(1234);
        noise.resize(size_t(KitScreenWidth) * KitScreenHeight);
        for (uint32_t& p : noise) p = random() & 0xFFFFFF;
        // Alphas 0 and 255 often, anything else in between.
        for (uint32_t& p : picture) {
            // Half the pixels get alpha 0 or 255 outright; the rest get a random byte.
            const uint32_t pick = random() % 4;
            const uint32_t alpha = pick == 0 ? 0 : pick == 1 ? 255 : random() & 255;
            p = alpha << 24 | (random() & 0xFFFFFF);
        }
    }
    // A negative blend means SetBlend(0, 0), opaque drawing, rather than a blend amount.
    void Apply(const DrawState& s) {
        SetBrightness(s.r, s.g, s.b);
        SetBlend(s.blend < 0 ? 0 : 1, s.blend < 0 ? 0 : s.blend);
    }
    // Brightness scales each channel on its own, rounded; for example, channel 255 at brightness
    // 128 gives round(255*128/255) = 128.
    static uint32_t Shaded(uint32_t v, const DrawState& s) {
        return Scaled((v >> 16) & 255, s.r) << 16 | Scaled((v >> 8) & 255, s.g) << 8 | Scaled(v & 255, s.b);
    }
    // Blend scales the alpha the picture already gives; for example, alpha 128 at blend 112 gives
    // round(128*112/255) = 56.
    static uint32_t Alpha(uint32_t a, const DrawState& s) { return s.blend < 0 ? a : Scaled(a, s.blend); }

    std::vector<uint32_t> noise;
    // Room for the widest picture, 37 by 3. A narrower picture takes the first width*3 entries.
    uint32_t picture[37 * 3];
};

TEST_F(DrawSpans, PicturesOfEveryWidthFollowTheFormula) {
    for (const DrawState& s : States) {
        for (int width = 1; width <= 37; width++) {
            for (int trans = 0; trans <= 1; trans++) {
                for (int turn = 0; turn <= 1; turn++) {
                    // The state is reset before the frame is refilled and the picture made, and
                    // the tested state is applied only just before the draw.
                    SetBrightness(255, 255, 255);
                    SetBlend(0, 0);
                    std::copy(noise.begin(), noise.end(), KitFramePixels());
                    std::vector<uint32_t> pixels(picture, picture + width * 3);
                    const int image = kitdraw::CreateImageFromPixels(pixels.data(), width, 3);
                    Apply(s);
                    // The start column varies with width: width 7 starts at x 5, width 10 at x 3.
                    const int x = 3 + width % 5, y = 7;
                    ASSERT_EQ(DrawImagePart(x, y, 0, 0, width, 3, image, trans, turn), 0);
                    for (int j = 0; j < 3; j++) {
                        // Columns -1 and width lie just outside the picture and must keep their
                        // noise, so a draw that runs one pixel too far fails here.
                        for (int i = -1; i <= width; i++) {
                            const size_t at = size_t(y + j) * KitScreenWidth + x + i;
                            uint32_t expected = noise[at];
                            if (i >= 0 && i < width) {
                                // A mirrored draw reads the row backwards: with width 4, screen
                                // column 0 takes source column 3.
                                const uint32_t v = pixels[size_t(j) * width + (turn ? width - 1 - i : i)];
                                // Without trans, every picture pixel counts as alpha 255.
                                const uint32_t a = Alpha(trans ? v >> 24 : 255, s);
                                expected = ExpectedMix(Shaded(v, s), noise[at], a);
                            }
                            ASSERT_EQ(KitFramePixels()[at], expected)
                                << "brightness " << s.r << "," << s.g << "," << s.b << " blend " << s.blend
                                << " width " << width << " trans " << trans << " turn " << turn << " at " << i
                                << "," << j;
                        }
                    }
                    // Each iteration ends with the image table emptied, as SetUp leaves it.
                    kitdraw::ReleaseAllImages();
                }
            }
        }
    }
}

TEST_F(DrawSpans, BoxesOfEveryWidthFollowTheFormula) {
    const uint32_t colour = 0xC08040;
    for (const DrawState& s : States) {
        for (int width = 1; width <= 37; width++) {
            SetBrightness(255, 255, 255);
            SetBlend(0, 0);
            std::copy(noise.begin(), noise.end(), KitFramePixels());
            Apply(s);
            // The box excludes its far corner, so x + width and y + 2 give exactly width columns
            // and two rows.
            const int x = 5 + width % 3, y = 11;
            DrawRectangle(x, y, x + width, y + 2, colour, 1);
            for (int j = 0; j < 2; j++) {
                for (int i = -1; i <= width; i++) {
                    const size_t at = size_t(y + j) * KitScreenWidth + x + i;
                    // A box has no alpha of its own; it counts as 255, so only the blend scales
                    // it.
                    const uint32_t expected =
                        i >= 0 && i < width ? ExpectedMix(Shaded(colour, s), noise[at], Alpha(255, s)) : noise[at];
                    ASSERT_EQ(KitFramePixels()[at], expected) << "blend " << s.blend << " width " << width << " at " << i;
                }
            }
        }
    }
}

}  // namespace
