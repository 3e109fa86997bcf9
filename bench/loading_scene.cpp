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

#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "archive/archive_paths.h"
#include "archive/archive_slots.h"
#include "kit/kit.h"
#include "kit/kit_headless.h"
#include "lib/archive_writer.h"
#include "shell/scene.h"
#include "build_settings.h"

namespace {
// The game's data folder as loose files, from the source tree.
bool UseLooseFiles() { return chdir(VANTREL_SOURCE_DIR) == 0 && access("data/bgm/game.ogg", R_OK) == 0; }

// The game's data packed into data.arc (with the build's key, as the build
// packs it) in a folder of its own with no loose data folder: every file comes
// from the archive. The packing runs in a child process, so that its large
// work areas leave this process's memory as the loose run finds it.
bool UseDataArchive() {
    // Packed once; the benchmark may prepare its source more than once.
    static char folder[] = "/tmp/vantrel-bench-arc-XXXXXX";
    static bool packed = false;
    if (packed) return chdir(folder) == 0;
    if (!mkdtemp(folder)) return false;
    static struct Cleanup {
        ~Cleanup() {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    } cleanup;
    pid_t child = fork();
    if (child == 0) {
        static const unsigned char keyBytes[] = {VANTREL_ARCHIVE_KEY_BYTES};
        std::string key(reinterpret_cast<const char*>(keyBytes), sizeof keyBytes);
        ArchiveWriterOptions options;
        options.keyText = key.c_str();
        std::string error;
        _exit(PackFolderToArchive(VANTREL_SOURCE_DIR "/data", std::string(folder) + "/data.arc", options, &error) == 0
                  ? 0
                  : 1);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return false;
    }
    packed = true;
    return chdir(folder) == 0;
}

void BM_LoadingScene(benchmark::State& state, bool (*useSource)()) {
    char previous[4096];
    if (getcwd(previous, sizeof previous) == nullptr || !useSource()) {
        state.SkipWithError("the data source cannot be prepared");
        return;
    }
    KitUseHeadless(1);
    // As the game runs: every file through the archive reader's slots, for
    // loose files as well (each of their opens looks for an archive first).
    InstallArchiveFileLayer();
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
BENCHMARK_CAPTURE(BM_LoadingScene, data_archive, UseDataArchive)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
