// Drives the play scene frame by frame, the way the frame loop does: poll the
// input, update, draw, then play the requested effects, which the fixture
// reports back by effect id.
#pragma once

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/game/frame_effects.h"
#include "common/game/scratch_folder.h"
#include "kit/kit.h"
#include "kit/kit_headless.h"
#include "platform/platform.h"
#include "play/ball_draw.h"
#include "play/ball_tree.h"
#include "play/demo.h"
#include "play/play_scene.h"
#include "play/tutorial.h"
#include "shell/common_images.h"
#include "shell/input.h"
#include "shell/sound_bank.h"

struct FrameInput {
    bool escape = false;
    bool space = false;
    int mouseX = 600;
    int mouseY = 10;
    int buttons = 0;  // bit 0 left, bit 1 right
};

class PlayFixture : public ::testing::Test {
protected:
    void SetUp() override {
        savedPlatform_ = PlatformCalls;
        PlatformCalls.messageBox = [](void*, const char*, const char*, unsigned int) { return 1; };
        KitUseHeadless(1);
        SetWindowTitle("Vantrel play test");
        ASSERT_NE(KitInit(), -1);
        // Every RandomUpTo answers 0: the shuffles give one fixed order.
        KitSetRandomSource([](int, void*) { return 0; }, nullptr);
        LoadSounds();
        LoadCommonImages();
        LoadBallImages();
        LoadPlayImages();
        // The scripts' pictures, loaded afresh like the others'.
        LoadTutorialScript();
        LoadDemos();
        QuietScripts();
        Release();
    }

    void TearDown() override {
        KitSetRandomSource(nullptr, nullptr);
        KitShutdown();
        PlatformCalls = savedPlatform_;
    }

    // Scripts that do nothing while a test runs, over the balls that the other
    // modes' shuffle gives: the tutorial and the demo then play like the other
    // modes, and a test sets what it needs on top.
    static void QuietScripts() {
        std::memset(TutorialEvents, 0, sizeof TutorialEvents);
        std::memset(DemoEvents, 0, sizeof DemoEvents);
        ResetBalls();
        for (int i = 0; i < BallCount; i++) {
            BallSeed seed = {BallPool[i].key, BallPool[i].colour};
            TutorialBalls[i] = seed;
            for (int d = 0; d < DemoCount; d++) DemoBalls[d][i] = seed;
        }
        TutorialEvents[0].time = INT_MAX;
        TutorialEvents[0].kind = TutorialOtherEvent;
        for (int d = 0; d < DemoCount; d++) {
            DemoEvents[d][0].time = INT_MAX;
            DemoEvents[d][0].kind = DemoOtherEvent;
        }
    }

    static void Release() {
        KitHeadlessClearKeys();
        KitHeadlessSetMouse(600, 10, 0);
        KitHeadlessSetActive(1);
    }

    // One frame; gives the ids of the effects it started.
    std::set<int> Frame(int dt, const FrameInput& input = FrameInput()) {
        KitHeadlessClearKeys();
        KitHeadlessSetKey(DIK_ESCAPE, input.escape);
        KitHeadlessSetKey(DIK_SPACE, input.space);
        KitHeadlessSetMouse(input.mouseX, input.mouseY, input.buttons);
        PollKeyboard();
        PollMouse();
        UpdatePlay(dt);
        ClearScreen(nullptr);
        DrawPlay();
        return PlayFrameEffects();
    }

    // A frame with no input, so that a key pressed next is a fresh press.
    void Idle() { Frame(0); }

    void SkipFadeIn() { Frame(PlayFadeDuration + 1); }
    void SkipCountdown() {
        while (Countdown > 0) Frame(1000);
    }

    // The keys and colours of the first balls to arrive, in arrival order.
    static void SetArrivals(const std::vector<std::pair<int, int>>& balls) {
        for (size_t i = 0; i < balls.size(); i++) {
            BallPool[i].key = balls[i].first;
            BallPool[i].colour = balls[i].second;
        }
    }

    // Calls the balls in one by one with Space, a frame without input after
    // each so that the next press is a fresh one.
    void AddBalls(int count) {
        FrameInput space;
        space.space = true;
        for (int i = 0; i < count; i++) {
            Frame(16, space);
            Idle();
        }
    }

    // A frame with these buttons pressed at (x, y).
    std::set<int> ClickAt(int x, int y, int buttons) {
        FrameInput click;
        click.buttons = buttons;
        click.mouseX = x;
        click.mouseY = y;
        return Frame(16, click);
    }

    // Lets every glide finish so that the hit test sees the balls' places.
    void Settle() { Frame(300); }

    ScratchFolder scratch_;
    PlatformFunctions savedPlatform_{};
};
