// One frame of typical drawing on the software frame buffer: clear, an opaque
// 640 x 480 background, 100 transparent 30 x 30 pictures and 20 lines of text.
// Target: under 0.5 ms per frame on one core.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "kit/image_table.h"
#include "kit/kit.h"
#include "kit/kit_headless.h"

namespace {

struct Scene {
    int back = -1;
    int balls[4] = {-1, -1, -1, -1};
};

Scene MakeScene() {
    Scene s;
    std::vector<uint32_t> pixels(640 * 480);
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++) pixels[y * 640 + x] = 0xFF000000u | uint32_t(x * 255 / 640) << 16 | uint32_t(y * 255 / 480) << 8 | 0x40;
    s.back = kitdraw::CreateImageFromPixels(pixels.data(), 640, 480);
    const uint32_t colours[4] = {0xE03030, 0x30C040, 0x3050E0, 0xE0D020};
    std::vector<uint32_t> ball(30 * 30);
    for (int c = 0; c < 4; c++) {
        for (int y = 0; y < 30; y++)
            for (int x = 0; x < 30; x++) {
                double d = std::hypot(x + 0.5 - 15, y + 0.5 - 15);
                double a = std::fmin(std::fmax((14.5 - d) / 2.0, 0.0), 1.0);
                ball[y * 30 + x] = uint32_t(std::lround(a * 255)) << 24 | colours[c];
            }
        s.balls[c] = kitdraw::CreateImageFromPixels(ball.data(), 30, 30);
    }
    return s;
}

// 20 lines of mixed Japanese and ASCII text, as the bonus pages show.
const char* const Lines[] = {
    "\x83\x89\x83\x93\x83\x4c\x83\x93\x83\x4f 1 12345 2026/12/14 10:30:00",  // ランキング ...
    "Score 12345  \x8d\xc4\x8a\x4a(Esc)  \x83\x5e\x83\x43\x83\x67\x83\x8b\x82\xd6",  // 再開(Esc) タイトルへ
    "\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8 \xb6\xc0\xb6\xc5 ABCDEFGHIJKLMNOP",   // あいうえお ｶﾀｶﾅ
    "The quick brown fox jumps over the lazy dog 0123456789",
};

void DrawFrame(const Scene& s) {
    ClearScreen(nullptr);
    DrawImage(0, 0, s.back, 0);
    for (int i = 0; i < 100; i++) DrawImage((i * 61) % 610, (i * 37) % 450, s.balls[i % 4], 1);
    for (int i = 0; i < 20; i++) DrawTextAt(16, 20 + i * 22, Lines[i % 4], 0xFFFFFF, 0);
}

void BM_TypicalFrame(benchmark::State& state) {
    Scene s = MakeScene();
    for (auto _ : state) {
        DrawFrame(s);
        benchmark::DoNotOptimize(KitFramePixels()[1234]);
    }
    kitdraw::ReleaseAllImages();
}
BENCHMARK(BM_TypicalFrame)->Unit(benchmark::kMicrosecond);

// The same frame during a fade: every scene's first and last second.
void BM_FadingFrame(benchmark::State& state) {
    Scene s = MakeScene();
    for (auto _ : state) {
        SetBrightness(128, 128, 128);
        DrawFrame(s);
        SetBrightness(255, 255, 255);
        benchmark::DoNotOptimize(KitFramePixels()[1234]);
    }
    kitdraw::ReleaseAllImages();
}
BENCHMARK(BM_FadingFrame)->Unit(benchmark::kMicrosecond);

// The same frame during a fade (brightness) with the balls blended: the slow paths.
void BM_FadingBlendedFrame(benchmark::State& state) {
    Scene s = MakeScene();
    for (auto _ : state) {
        SetBrightness(128, 128, 128);
        SetBlend(1, 112);
        DrawFrame(s);
        SetBlend(0, 0);
        SetBrightness(255, 255, 255);
        benchmark::DoNotOptimize(KitFramePixels()[1234]);
    }
    kitdraw::ReleaseAllImages();
}
BENCHMARK(BM_FadingBlendedFrame)->Unit(benchmark::kMicrosecond);

void BM_TwentyTextLines(benchmark::State& state) {
    for (auto _ : state) {
        for (int i = 0; i < 20; i++) DrawTextAt(16, 20 + i * 22, Lines[i % 4], 0xFFFFFF, 0);
        benchmark::DoNotOptimize(KitFramePixels()[1234]);
    }
}
BENCHMARK(BM_TwentyTextLines)->Unit(benchmark::kMicrosecond);

void BM_PieGauge160(benchmark::State& state) {
    std::vector<uint32_t> pixels(160 * 160, 0xFFFFFFFF);
    int circle = kitdraw::CreateImageFromPixels(pixels.data(), 160, 160);
    for (auto _ : state) {
        DrawPieGauge(320, 128, 62.5, circle);
        benchmark::DoNotOptimize(KitFramePixels()[1234]);
    }
    kitdraw::ReleaseAllImages();
}
BENCHMARK(BM_PieGauge160)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
