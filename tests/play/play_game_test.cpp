// Whole games through the real frame loop: from the title into a game, to its
// end and on to the next scene.
#include <gtest/gtest.h>

#include <vector>

#include "common/game/game_runner.h"
#include "common/game/scratch_folder.h"
#include "kit/kit.h"
#include "kit/kit_headless.h"
#include "platform/platform.h"
#include "play/play_scene.h"
#include "shell/scene.h"
#include "shell/sound_bank.h"

namespace {

class PlayGame : public ::testing::Test {
protected:
    // The random source answers 0 to every draw, so each run takes the same shuffles; keys and
    // mouse start released and the window active, so no stale press reaches the first frame.
    void SetUp() override {
        saved_ = PlatformCalls;
        PlatformCalls.messageBox = [](void*, const char*, const char*, unsigned int) { return 1; };
        KitSetRandomSource([](int, void*) { return 0; }, nullptr);
        KitHeadlessClearKeys();
        KitHeadlessSetMouse(0, 0, 0);
        KitHeadlessSetActive(1);
    }
    // Puts back the default random source and the saved platform calls, so later tests see none of
    // this fixture's replacements.
    void TearDown() override {
        KitSetRandomSource(nullptr, nullptr);
        PlatformCalls = saved_;
    }
    PlatformFunctions saved_{};
};

// The title's start and practice buttons (their middles).
constexpr int StartX = 125, StartY = 320;
// Both buttons share the row y 320; practice stands 195 px to the right of start.
constexpr int PracticeX = 320, PracticeY = 320;

// Each callback sets the clock to 17 ms a frame, so the 30000-frame limit spans 510000 ms of game
// time.
TEST_F(PlayGame, NormalGameFromTheTitleToTheResult) {
    ScratchFolder scratch;  // ranking.dat is written here
    std::vector<int> scenes;
    int scoreAtEnd = -1;
    int resultScore = -1;
    int frames = 0;
    // The frame count stays below 30000 only if the close was requested from the result scene.
    int result = RunGameHeadless(
        [&](int frame) {
            frames = frame;
            KitHeadlessSetMilliseconds(frame * 17);
            int scene = GetScene();
            // A scene is recorded only when it differs from the last one, so the list holds each
            // visit once, in order.
            if (scenes.empty() || scenes.back() != scene) scenes.push_back(scene);
            bool click = false;
            int x = 0, y = 0;
            // Pressing only on even frames leaves a released frame between presses, so each press
            // is a fresh one.
            if (scene == SceneTitle && frame % 2 == 0) {
                click = true;
                x = StartX;
                y = StartY;
            }
            if (scene == ScenePlay) {
                // Space now and then calls a ball early; clicks rotate.
                KitHeadlessSetKey(DIK_SPACE, frame % 20 == 0);
                if (frame % 7 == 0) {
                    click = true;
                    // Frames that are multiples of 7 cycle through every value of frame % 5, so x
                    // visits 160, 240, 320, 400 and 480 at y 80; frame 14 gives 14 % 5 = 4, 4 - 2
                    // = 2, x = 480.
                    x = 320 + (frame % 5 - 2) * 80;
                    y = 80;
                }
                // Overwritten on every play frame, so it ends as the score of the last play frame,
                // which the result must carry.
                scoreAtEnd = Score;
            }
            if (scene == SceneResult) {
                resultScore = ResultScore;
                // The close is requested on the first result frame, after its score has been read.
                KitHeadlessRequestClose();
            }
            KitHeadlessSetMouse(x, y, click ? 1 : 0);
        },
        30000);
    EXPECT_EQ(result, 0);
    EXPECT_LT(frames, 30000) << "the game did not reach the result";
    EXPECT_EQ(scenes, (std::vector<int>{SceneLoading, SceneTitleSetup, SceneTitle, ScenePlaySetupNormal, ScenePlay,
                                        SceneResultSetup, SceneResult}));
    EXPECT_EQ(resultScore, scoreAtEnd);
    EXPECT_GT(resultScore, 0);
}

TEST_F(PlayGame, PracticeLeftWithEscapeReturnsToTheTitle) {
    ScratchFolder scratch;
    std::vector<int> scenes;
    RunGameHeadless(
        [&](int frame) {
            KitHeadlessSetMilliseconds(frame * 17);
            int scene = GetScene();
            if (scenes.empty() || scenes.back() != scene) scenes.push_back(scene);
            // Only the first title visit clicks; the second title setup makes six entries, and
            // from then on nothing is pressed.
            bool inTitle = scene == SceneTitle && scenes.size() < 6;
            KitHeadlessSetMouse(PracticeX, PracticeY, inTitle && frame % 2 == 0 ? 1 : 0);
            // Past the fade-in, Escape leaves practice.
            KitHeadlessSetKey(DIK_ESCAPE, scene == ScenePlay && PlayFade.phase == 0 && frame % 2 == 0);
            // Six entries means the title setup came back after practice.
            if (scenes.size() >= 6) KitHeadlessRequestClose();
        },
        2000);
    EXPECT_EQ(scenes, (std::vector<int>{SceneLoading, SceneTitleSetup, SceneTitle, ScenePlaySetupPractice, ScenePlay,
                                        SceneTitleSetup}));
}

TEST_F(PlayGame, NormalGameQuitFromThePauseMenuGoesToTheTitle) {
    ScratchFolder scratch;
    // A score set beforehand must survive a game quit from the menu.
    ResultScore = 4321;
    std::vector<int> scenes;
    int menuMusic = -1, playMusic = -1, musicAfter = -2;
    bool paused = false;
    RunGameHeadless(
        [&](int frame) {
            KitHeadlessSetMilliseconds(frame * 17);
            int scene = GetScene();
            if (scenes.empty() || scenes.back() != scene) scenes.push_back(scene);
            bool click = false;
            int x = 0, y = 0;
            if (scene == SceneTitle && scenes.size() < 4) {
                menuMusic = GetCurrentMusic();
                click = frame % 2 == 0;
                x = StartX;
                y = StartY;
            }
            bool escape = false;
            if (scene == ScenePlay) {
                playMusic = GetCurrentMusic();
                // Once play runs, Escape opens the menu; then the title button.
                if (!Paused && Countdown == 0 && PlayFade.phase == 0) escape = frame % 2 == 0;
                if (Paused) {
                    paused = true;
                    click = frame % 2 == 0;
                    // The middle of the title button.
                    x = 445;
                    y = 200;
                }
            }
            KitHeadlessSetKey(DIK_ESCAPE, escape);
            KitHeadlessSetMouse(x, y, click ? 1 : 0);
            // The seventh entry is the title after the fade-out; its music is read there.
            if (scenes.size() >= 7) {
                musicAfter = GetCurrentMusic();
                KitHeadlessRequestClose();
            }
        },
        2000);
    EXPECT_TRUE(paused);
    EXPECT_EQ(scenes, (std::vector<int>{SceneLoading, SceneTitleSetup, SceneTitle, ScenePlaySetupNormal, ScenePlay,
                                        SceneTitleSetup, SceneTitle}));
    EXPECT_EQ(ResultScore, 4321);
    EXPECT_NE(menuMusic, -1);
    EXPECT_NE(playMusic, -1);
    EXPECT_NE(playMusic, menuMusic);
    EXPECT_EQ(musicAfter, menuMusic) << "the menu music is back after the fade-out";
}

}  // namespace
