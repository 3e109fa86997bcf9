/*
 * Runs WinMain headless with a frame hook that calls the script each frame and requests a close
 * once maxFrames is reached.
 */
#include "common/game/game_runner.h"

#include "kit/kit_headless.h"
#include "shell/scene.h"

namespace {
struct RunState {
    const FrameScript* script;
    int maxFrames;
};

void OnFrame(int frame, void* context) {
    RunState* state = static_cast<RunState*>(context);
    if (frame >= state->maxFrames) {
        KitHeadlessRequestClose();
        return;
    }
    (*state->script)(frame);
}
}  // namespace

int RunGameHeadless(const FrameScript& script, int maxFrames) {
    RunState state{&script, maxFrames};
    KitUseHeadless(1);
    KitHeadlessSetFrameHook(OnFrame, &state);
    int result = WinMain(nullptr, nullptr, nullptr, 1);
    // The hook points at a stack-local state, so it is removed before that state goes away.
    KitHeadlessSetFrameHook(nullptr, nullptr);
    return result;
}
