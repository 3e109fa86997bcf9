// Drives the result scene and the ranking screen frame by frame the way the
// frame loop does (poll the input, update, draw, play the requested effects),
// in a scratch folder of their own, so ranking.dat is written there.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "common/game/scratch_folder.h"
#include "common/game/frame_effects.h"
#include "kit/kit.h"
#include "kit/kit_headless.h"
#include "platform/platform.h"
#include "play/play_scene.h"
#include "screens/ranking_screen.h"
#include "screens/result.h"
#include "shell/common_images.h"
#include "shell/input.h"
#include "shell/scene.h"
#include "shell/sound_bank.h"
#include "store/ranking.h"

// The moment every test's result scene is set up in.
constexpr DateRecord TestDate = {2026, 3, 9, 14, 5, 7};

class ScreensFixture : public ::testing::Test {
protected:
    void SetUp() override {
        savedPlatform_ = PlatformCalls;
        Messages().clear();
        PlatformCalls.messageBox = [](void*, const char* text, const char*, unsigned int) {
            Messages().push_back(text);
            return 1;
        };
        KitUseHeadless(1);
        SetWindowTitle("Vantrel screens test");
        ASSERT_NE(KitInit(), -1);
        KitHeadlessSetDateTime(&TestDate);
        LoadSounds();
        LoadCommonImages();
        LoadResultImages();
        LoadRankingImage();
        KitHeadlessClearKeys();
        KitHeadlessSetMouse(0, 0, 0);
        KitHeadlessSetActive(1);
        FromResult = false;
        SetScene(SceneResult);
    }

    void TearDown() override {
        KitHeadlessSetDateTime(nullptr);
        KitShutdown();
        PlatformCalls = savedPlatform_;
    }

    static std::vector<std::string>& Messages() {
        static std::vector<std::string> messages;
        return messages;
    }

    // One frame of the scene that GetScene names (the result or the ranking
    // screen), with the mouse at (x, y) and these buttons down; gives the ids
    // of the effects it started.
    std::set<int> Frame(int dt, int x = 0, int y = 0, int buttons = 0) {
        KitHeadlessSetMouse(x, y, buttons);
        PollKeyboard();
        PollMouse();
        bool ranking = GetScene() == SceneRanking;
        if (ranking) UpdateRankingScreen(dt); else UpdateResult(dt);
        ClearScreen(nullptr);
        if (ranking) DrawRankingScreen(); else DrawResult();
        return PlayFrameEffects();
    }

    // A fresh left click at (x, y): a frame with the button down, then one
    // with it up, so the next click is fresh too. The effects of the click.
    std::set<int> Click(int x, int y) {
        std::set<int> effects = Frame(16, x, y, 1);
        Frame(0, x, y, 0);
        return effects;
    }

    // The result scene for a finished game's score, past its fade-in.
    void EnterResult(int score) {
        ResultScore = score;
        SetScene(SceneResult);
        InitResult();
        Frame(ResultFadeDuration + 1);
        ASSERT_EQ(ResultFade.phase, 0);
    }

    // The ranking screen, past its fade-in.
    void EnterRanking(bool fromResult) {
        FromResult = fromResult;
        SetScene(SceneRanking);
        InitRankingScreen();
        Frame(RankingFadeInDuration);
        ASSERT_EQ(RankingFade.phase, 0);
    }

    // The middle of key (column, row) and of side button i.
    static int KeyX(int column) { return 15 + 40 * column + 20; }
    static int KeyY(int row) { return 225 + 40 * row + 20; }
    static int SideY(int button) { return 225 + 40 * button + 20; }

    // Types one code: switches to a page that holds it, then clicks its key.
    void TypeCode(int code);

    ScratchFolder scratch_;
    PlatformFunctions savedPlatform_{};
};

// Writes rows (sealed by the store itself, as a forger holding the build's key
// could) to ranking.dat in the current folder.
void WriteRankingRows(const RankingTable& rows);
// The default ranking with row scores replaced.
RankingTable RowsWithScores(const std::vector<int>& scores);
