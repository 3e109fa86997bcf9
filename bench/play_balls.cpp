// The per-frame cost of the ball tree with all 100 balls in play: the timers,
// the layout and the match walk of every running frame, a rotation with its
// re-layout, and the drawing of the tree with its preview.
#include <benchmark/benchmark.h>

#include "kit/kit.h"
#include "kit/kit_headless.h"
#include "play/ball_draw.h"
#include "play/ball_layout.h"
#include "play/ball_tree.h"

namespace {

// A shuffled game with all 100 balls in; each ball takes its level's colour, so
// parent and child always differ and nothing falls out.
void BuildFullTree() {
    ResetBalls();
    for (int i = 0; i < BallCount; i++) InsertBall(BallPool[i]);
    LayoutTree();
    for (int i = 0; i < BallCount; i++) BallPool[i].colour = ((BallPool[i].targetY - 30) / 50) % 4;
    AdvanceBallTimers(1000);
}

void BM_RunningFrame(benchmark::State& state) {
    BuildFullTree();
    for (auto _ : state) {
        AdvanceBallTimers(16);
        AdvanceScorePopups(16);
        LayoutTree();
        benchmark::DoNotOptimize(RemoveMatches());
        benchmark::DoNotOptimize(TreeHeight());
    }
}
BENCHMARK(BM_RunningFrame);

void BM_ClickRotateAndLayout(benchmark::State& state) {
    BuildFullTree();
    int x = TreeRoot->targetX, y = TreeRoot->targetY;
    int flag = 1;
    for (auto _ : state) {
        int key = FindBallAt(x, y);
        benchmark::DoNotOptimize(RotateBall(key, flag));
        LayoutTree();
        flag ^= 1;
    }
}
BENCHMARK(BM_ClickRotateAndLayout);

void BM_DrawBallsAndPreview(benchmark::State& state) {
    KitUseHeadless(1);
    SetWindowTitle("Vantrel ball bench");
    if (KitInit() == -1) {
        state.SkipWithError("the headless kit did not start");
        return;
    }
    LoadBallImages();
    BuildFullTree();
    Ball next = BallPool[0];
    next.key = 1000;
    for (auto _ : state) {
        ClearScreen(nullptr);
        DrawBalls(0);
        DrawNextBallPreview(&next);
        DrawScorePopups();
    }
    KitShutdown();
}
BENCHMARK(BM_DrawBallsAndPreview);

}  // namespace

BENCHMARK_MAIN();
