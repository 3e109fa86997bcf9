// Text from a cold start: what the game pays the first time, which the other
// benchmarks cannot show because the glyph cache and the font stay with the
// process after their first iteration. Each iteration runs in a fresh child
// process, so it starts with no font opened and no glyph rendered:
//   - the loading scene as the game's first frame runs it (loose files);
//   - KitPrepareForFrames alone, the kit's share of it (font and tables);
//   - finding and opening the font alone;
//   - a bonus page's first frame: its eleven lines drawn with characters never
//     drawn before (counter warm_ms: the same frame drawn again);
//   - twenty lines of 32 different kanji each, all new: 640 glyphs in a frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "archive/archive_slots.h"
#include "kit/kit.h"
#include "kit/kit_headless.h"
#include "kit/text_font.h"
#include "shell/scene.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Runs work in a child process; it writes up to two times (ms) back. False if
// the child failed.
bool InChild(double (*work)(double* extra), double* time, double* extra) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        double out[2] = {0, 0};
        out[0] = work(&out[1]);
        _exit(write(fds[1], out, sizeof out) == sizeof out && out[0] >= 0 ? 0 : 1);
    }
    close(fds[1]);
    double in[2] = {-1, 0};
    ssize_t got = child > 0 ? read(fds[0], in, sizeof in) : -1;
    close(fds[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        got != sizeof in) {
        return false;
    }
    *time = in[0];
    *extra = in[1];
    return true;
}

void RunCold(benchmark::State& state, double (*work)(double* extra), const char* extraName) {
    double extraSum = 0;
    for (auto _ : state) {
        double time = 0, extra = 0;
        if (!InChild(work, &time, &extra)) {
            state.SkipWithError("the child run failed");
            return;
        }
        state.SetIterationTime(time / 1000.0);
        extraSum += extra;
    }
    if (extraName != nullptr && state.iterations() > 0) {
        state.counters[extraName] = extraSum / double(state.iterations());
    }
}

double LoadingScene(double*) {
    if (chdir(VANTREL_SOURCE_DIR) != 0) return -1;
    KitUseHeadless(1);
    InstallArchiveFileLayer();
    if (KitInit() == -1) return -1;
    SetScene(SceneLoading);
    Clock::time_point start = Clock::now();
    DispatchScene(0);
    double ms = MsSince(start);
    return GetScene() == SceneTitleSetup ? ms : -1;
}

double PrepareForFrames(double*) {
    KitUseHeadless(1);
    if (KitInit() == -1) return -1;
    Clock::time_point start = Clock::now();
    KitPrepareForFrames();
    return MsSince(start);
}

// Finding and opening the font alone: fontconfig and FreeType.
double OpenFont(double*) {
    Clock::time_point start = Clock::now();
    bool ready = kitdraw::FontReady();
    double ms = MsSince(start);
    return ready ? ms : -1;
}

// Draws lines[0..count) as the bonus page does (title, then lines below it,
// without edges) and returns the time in ms.
double DrawLines(const std::string* lines, int count) {
    Clock::time_point start = Clock::now();
    ClearScreen(nullptr);
    for (int i = 0; i < count; i++) DrawTextAt(20, 20 + i * 22, lines[i].c_str(), 0xFFFFFF, 0);
    benchmark::DoNotOptimize(KitFramePixels()[1234]);
    return MsSince(start);
}

double FirstFrameOf(const std::string* lines, int count, double* warm) {
    KitUseHeadless(1);
    if (KitInit() == -1) return -1;
    KitPrepareForFrames();
    // A frame without text first: the frame buffer's first touch (its page
    // faults) is no part of what text costs.
    DrawRectangle(0, 0, KitScreenWidth, KitScreenHeight, 0x204060, 1);
    double cold = DrawLines(lines, count);
    *warm = DrawLines(lines, count);
    return cold;
}

double BonusPageFirstFrame(double* warm) {
    // The first bonus page as the game reads it: Shift-JIS lines.
    std::FILE* file = std::fopen(VANTREL_SOURCE_DIR "/data/omake/omake1.txt", "rb");
    if (!file) return -1;
    std::string lines[11];
    char buffer[256];
    int count = 0;
    while (count < 11 && std::fgets(buffer, sizeof buffer, file)) {
        buffer[std::strcspn(buffer, "\r\n")] = 0;
        lines[count++] = buffer;
    }
    std::fclose(file);
    return count == 0 ? -1 : FirstFrameOf(lines, count, warm);
}

double AllNewKanjiFrame(double* warm) {
    // 0x889F onwards: the first level kanji, 20 x 32 different ones.
    std::string lines[20];
    int lead = 0x88, trail = 0x9F;
    for (std::string& line : lines) {
        for (int i = 0; i < 32; i++) {
            line += char(lead);
            line += char(trail);
            if (++trail == 0x7F) ++trail;
            if (trail > 0xFC) trail = 0x40, ++lead;
        }
    }
    return FirstFrameOf(lines, 20, warm);
}

void BM_LoadingSceneCold(benchmark::State& state) { RunCold(state, LoadingScene, nullptr); }
void BM_PrepareForFramesCold(benchmark::State& state) { RunCold(state, PrepareForFrames, nullptr); }
void BM_FontOpenCold(benchmark::State& state) { RunCold(state, OpenFont, nullptr); }
void BM_BonusPageFirstFrame(benchmark::State& state) { RunCold(state, BonusPageFirstFrame, "warm_ms"); }
void BM_AllNewKanjiFrame(benchmark::State& state) { RunCold(state, AllNewKanjiFrame, "warm_ms"); }

BENCHMARK(BM_LoadingSceneCold)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrepareForFramesCold)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FontOpenCold)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BonusPageFirstFrame)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllNewKanjiFrame)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
