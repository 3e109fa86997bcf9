// One frame of the play scene as the frame loop runs it (UpdatePlay then
// DrawPlay) in a full game: 99 balls in the tree, the 100th in the preview,
// live score pop-ups, the texts and the timer bar.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include "kit/kit.h"
#include "kit/kit_headless.h"
#include "play/ball_draw.h"
#include "play/ball_layout.h"
#include "play/ball_tree.h"
#include "play/play_scene.h"
#include "shell/common_images.h"
#include "shell/sound_bank.h"

namespace {

void BuildGame() {
    InitPlay(PracticeGame);
    // Shown as the normal game: high score and timer bar.
    PracticeMode = false;
    PlayFade.phase = 0;
    HiScore = 12345;
    for (int i = 0; i < BallCount - 1; i++) InsertBall(BallPool[i]);
    BallsAdded = BallCount - 1;
    LayoutTree();
    // Each ball takes its level's colour: parent and child always differ, so
    // nothing falls out and the tree stays whole.
    for (int i = 0; i < BallCount; i++) BallPool[i].colour = ((BallPool[i].targetY - 30) / 50) % 4;
    AdvanceBallTimers(1000);
    for (int i = 0; i < 20; i++) {
        ScorePopups[i].score = 10 * (i + 1);
        ScorePopups[i].ball = &BallPool[i];
        ScorePopups[i].elapsed = 0;
        ScorePopups[i].duration = 1 << 30;
    }
}

void BM_PlayFrame(benchmark::State& state) {
    if (chdir(VANTREL_SOURCE_DIR) != 0) {
        state.SkipWithError("no source folder");
        return;
    }
    KitUseHeadless(1);
    SetWindowTitle("Vantrel play frame bench");
    if (KitInit() == -1) {
        state.SkipWithError("the headless kit did not start");
        return;
    }
    LoadCommonImages();
    LoadBallImages();
    LoadPlayImages();
    BuildGame();
    for (auto _ : state) {
        // The tree is far deeper than the limit: keep the game running.
        EndState = StillPlaying;
        NextBallTimer = 1500;
        UpdatePlay(16);
        EndState = StillPlaying;
        ClearScreen(nullptr);
        DrawPlay();
        PlayRequestedSoundEffects();
        benchmark::DoNotOptimize(KitFramePixels()[0]);
    }
    KitShutdown();
}
BENCHMARK(BM_PlayFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
