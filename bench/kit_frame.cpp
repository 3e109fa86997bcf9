// Frames of typical drawing on the software frame buffer, each kind the game
// draws: a plain one (clear, an opaque 640 x 480 background, 100 transparent
// 30 x 30 pictures and 20 lines of text), the same while fading, while fading
// with blending, and the ranking screen's text-heavy frame, plain and in its
// fade-in. Target: every kind under 0.5 ms per frame on one core.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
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

// The ranking screen: background, its title picture, headings, column lines and
// ten rows of 15 x 30 digit pictures (23 a row), a name and a rule each, and
// two buttons with their labels.
struct RankingScene {
    int back = -1;
    int title = -1;
    int digits[12] = {};
    int button = -1;
};

RankingScene MakeRankingScene() {
    RankingScene s;
    std::vector<uint32_t> pixels(640 * 480);
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++) pixels[y * 640 + x] = 0xFF000000u | uint32_t(y * 255 / 480) << 16 | 0x2040;
    s.back = kitdraw::CreateImageFromPixels(pixels.data(), 640, 480);
    std::vector<uint32_t> title(240 * 50);
    for (int i = 0; i < 240 * 50; i++) title[i] = (i % 7 == 0 ? 0x00000000u : 0xC0000000u) | 0xF0E080;
    s.title = kitdraw::CreateImageFromPixels(title.data(), 240, 50);
    std::vector<uint32_t> digit(15 * 30);
    for (int d = 0; d < 12; d++) {
        for (int i = 0; i < 15 * 30; i++) digit[i] = 0xFF000000u | ((i * 31 + d * 17) % 3 == 0 ? 0xFFFFFF : 0x101010);
        s.digits[d] = kitdraw::CreateImageFromPixels(digit.data(), 15, 30);
    }
    std::vector<uint32_t> button(150 * 40, 0xFF808890u);
    s.button = kitdraw::CreateImageFromPixels(button.data(), 150, 40);
    return s;
}

void DrawDigitText(const RankingScene& s, int x, int y, const char* text) {
    for (; *text; text++, x += 15) {
        int glyph = *text == '/' ? 10 : *text == ':' ? 11 : *text - '0';
        DrawImage(x, y, s.digits[glyph], 0);
    }
}

// fadeTimer < 0: no fade; else the fade-in's timer (0..2000 ms).
void DrawRankingFrame(const RankingScene& s, int fadeTimer) {
    const unsigned white = PackColor(255, 255, 255), black = PackColor(0, 0, 0);
    const bool fading = fadeTimer >= 0;
    ClearScreen(nullptr);
    if (fading) {
        int v = fadeTimer >= 363 ? 255 : fadeTimer * 255 / 363;
        SetBrightness(v, v, v);
    }
    DrawImage(0, 0, s.back, 0);
    DrawImage(200, 0, s.title, 1);
    const char* headings[] = {"RANK", "SCORE", "NAME", "DATE", "TIME"};
    const int centres[] = {0, 90, 260, 452, 575};
    for (int k = 0; k < 5; k++) {
        int w = MeasureText(headings[k], int(std::strlen(headings[k])), 0);
        DrawTextAt(k == 0 ? 5 : centres[k] - w / 2, 58, headings[k], white, 0);
    }
    for (int x : {47, 127, 387, 512}) DrawLineSegment(x, 55, x, 430, white, 1);
    // "ＶＡＮＴＲＥＬ" style names: full-width letters and kana, 15 characters.
    const char* name = "\x82\x75\x82\x60\x82\x6d\x82\xa0\x82\xa2\x82\xa4" "ABCDEFGHI";
    for (int i = 1; i <= 10; i++) {
        const int y = 80 + 35 * (i - 1);
        if (fading) {
            int t = fadeTimer - 2000 * i / 11;
            SetBlend(1, t <= 0 ? 0 : t >= 363 ? 255 : t * 255 / 363);
        }
        char text[32];
        std::snprintf(text, sizeof text, "%02d", i);
        DrawDigitText(s, 10, y, text);
        DrawDigitText(s, 50, y, "12345");
        DrawTextAt(130, y + 15 - 8, name, white, 0);
        DrawDigitText(s, 390, y, "26/12/14");
        DrawDigitText(s, 515, y, "10:30:00");
        DrawLineSegment(5, y - 3, 635, y - 3, white, 1);
        if (fading) SetBlend(0, 0);
    }
    if (!fading) {
        const char* labels[] = {"\x83\x8a\x83\x67\x83\x89\x83\x43", "\x83\x5e\x83\x43\x83\x67\x83\x8b\x82\xd6"};
        for (int k = 0; k < 2; k++) {
            const int x = k == 0 ? 140 : 350;
            DrawImage(x, 435, s.button, 0);
            int w = MeasureText(labels[k], int(std::strlen(labels[k])), 0);
            DrawTextAt(x + 75 - w / 2, 455 - 8, labels[k], black, 0);
        }
    }
    SetBrightness(255, 255, 255);
}

void BM_RankingFrame(benchmark::State& state) {
    RankingScene s = MakeRankingScene();
    for (auto _ : state) {
        DrawRankingFrame(s, -1);
        benchmark::DoNotOptimize(KitFramePixels()[1234]);
    }
    kitdraw::ReleaseAllImages();
}
BENCHMARK(BM_RankingFrame)->Unit(benchmark::kMicrosecond);

// Halfway through the fade-in: full brightness reached, rows blending in.
void BM_RankingFadeInFrame(benchmark::State& state) {
    RankingScene s = MakeRankingScene();
    for (auto _ : state) {
        DrawRankingFrame(s, 1000);
        benchmark::DoNotOptimize(KitFramePixels()[1234]);
    }
    kitdraw::ReleaseAllImages();
}
BENCHMARK(BM_RankingFadeInFrame)->Unit(benchmark::kMicrosecond);

// The fade-in's first frames: dark, every row still blending.
void BM_RankingEarlyFadeInFrame(benchmark::State& state) {
    RankingScene s = MakeRankingScene();
    for (auto _ : state) {
        DrawRankingFrame(s, 200);
        benchmark::DoNotOptimize(KitFramePixels()[1234]);
    }
    kitdraw::ReleaseAllImages();
}
BENCHMARK(BM_RankingEarlyFadeInFrame)->Unit(benchmark::kMicrosecond);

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
