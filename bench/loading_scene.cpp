// The loading scene: every script, picture, sound effect and both music tracks
// opened and prepared in the game's first frame, on the headless back end.
// Target: under 50 ms on one core.
//
// Each data source is a function that makes the working folder hold the
// game's data the way the game would find it; a source of another kind (an
// archive beside the program, say) is one more function and one more
// BENCHMARK_CAPTURE line.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include "kit/kit.h"
#include "kit/kit_headless.h"
#include "shell/scene.h"

namespace {
// The game's data folder as loose files, from the source tree.
bool UseLooseFiles() { return chdir(VANTREL_SOURCE_DIR) == 0 && access("data/bgm/game.ogg", R_OK) == 0; }

void BM_LoadingScene(benchmark::State& state, bool (*useSource)()) {
    char previous[4096];
    if (getcwd(previous, sizeof previous) == nullptr || !useSource()) {
        state.SkipWithError("the data source cannot be prepared");
        return;
    }
    KitUseHeadless(1);
    for (auto _ : state) {
        state.PauseTiming();
        KitInit();
        SetScene(SceneLoading);
        state.ResumeTiming();
        DispatchScene(0);
        state.PauseTiming();
        if (GetScene() != SceneTitleSetup) state.SkipWithError("the loading scene did not finish");
        KitShutdown();
        state.ResumeTiming();
    }
    if (chdir(previous) != 0) state.SkipWithError("cannot return to the working folder");
}
BENCHMARK_CAPTURE(BM_LoadingScene, loose_files, UseLooseFiles)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
