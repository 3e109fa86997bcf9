// The title and the bonus pages in the whole game, through the real frame loop.
#include <gtest/gtest.h>

#include <vector>

#include "common/game/game_runner.h"
#include "common/game/scratch_folder.h"
#include "kit/kit.h"
#include "kit/kit_headless.h"
#include "menus/bonus.h"
#include "platform/platform.h"
#include "play/play_scene.h"
#include "shell/scene.h"

namespace {

class MenuGame : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = PlatformCalls;
        PlatformCalls.messageBox = [](void*, const char*, const char*, unsigned int) { return 1; };
        KitHeadlessClearKeys();
        KitHeadlessSetMouse(0, 0, 0);
        KitHeadlessSetActive(1);
    }
    void TearDown() override {
        KitHeadlessSetMouse(0, 0, 0);
        PlatformCalls = saved_;
    }

    // Adds the scene to the list when it differs from the last one.
    static void Note(std::vector<int>& scenes) {
        if (scenes.empty() || scenes.back() != GetScene()) scenes.push_back(GetScene());
    }

    ScratchFolder scratch_;  // a game may write ranking.dat
    PlatformFunctions saved_{};
};

TEST_F(MenuGame, EveryTitleButtonLeadsOnToItsScene) {
    struct Case {
        int x, y;
        int setUp, running;
    };
    const Case cases[] = {
        {125, 320, ScenePlaySetupNormal, ScenePlay},   {320, 320, ScenePlaySetupPractice, ScenePlay},
        {515, 320, ScenePlaySetupTutorial, ScenePlay}, {125, 400, SceneRankingSetup, SceneRanking},
        {320, 400, SceneBonusSetup, SceneBonus},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setUp);
        std::vector<int> scenes;
        int result = RunGameHeadless(
            [&](int frame) {
                KitHeadlessSetMilliseconds(frame * 17);
                Note(scenes);
                // Clicks every other frame: ignored until the fade-in is over.
                KitHeadlessSetMouse(c.x, c.y, GetScene() == SceneTitle && frame % 2 == 0 ? 1 : 0);
                if (scenes.size() >= 5) KitHeadlessRequestClose();
            },
            1000);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(scenes, (std::vector<int>{SceneLoading, SceneTitleSetup, SceneTitle, c.setUp, c.running}));
    }
}

TEST_F(MenuGame, BonusPagesTurnedAndLeftThenQuitEndsTheProgramWithZero) {
    std::vector<int> scenes;
    std::vector<int> pagesSeen;
    int frames = 0;
    int result = RunGameHeadless(
        [&](int frame) {
            frames = frame;
            KitHeadlessSetMilliseconds(frame * 17);
            Note(scenes);
            int x = 0, y = 0;
            if (GetScene() == SceneTitle) {
                // The bonus button the first time, quit the second.
                x = scenes.size() < 6 ? 320 : 515;
                y = 400;
            }
            if (GetScene() == SceneBonus) {
                if (pagesSeen.empty() || pagesSeen.back() != BonusPageIndex) pagesSeen.push_back(BonusPageIndex);
                // Next, next, previous, then back to the title.
                x = pagesSeen.size() < 3 ? 515 : pagesSeen.size() == 3 ? 125 : 320;
                y = 440;
            }
            KitHeadlessSetMouse(x, y, frame % 2 == 0 ? 1 : 0);
        },
        3000);
    EXPECT_EQ(result, 0);
    EXPECT_LT(frames, 3000) << "the program did not end by itself";
    EXPECT_EQ(pagesSeen, (std::vector<int>{0, 1, 2, 1}));
    EXPECT_EQ(scenes, (std::vector<int>{SceneLoading, SceneTitleSetup, SceneTitle, SceneBonusSetup, SceneBonus,
                                        SceneTitleSetup, SceneTitle, SceneQuit}));
}

TEST_F(MenuGame, TheDemoStartsByItselfAfterFifteenIdleSeconds) {
    std::vector<int> scenes;
    int titleStart = -1, demoSetUp = -1;
    RunGameHeadless(
        [&](int frame) {
            KitHeadlessSetMilliseconds(frame * 20);
            Note(scenes);
            if (GetScene() == SceneTitle && titleStart < 0) titleStart = frame;
            if (GetScene() == ScenePlaySetupDemo) demoSetUp = frame;
            // The mouse wanders over the screen without a click.
            KitHeadlessSetMouse((frame * 7) % 640, (frame * 3) % 480, 0);
            if (GetScene() == ScenePlay) KitHeadlessRequestClose();
        },
        2000);
    EXPECT_EQ(scenes, (std::vector<int>{SceneLoading, SceneTitleSetup, SceneTitle, ScenePlaySetupDemo, ScenePlay}));
    EXPECT_TRUE(DemoMode);
    // 1000 ms fade-in, 15000 ms idle, 1000 ms fade-out, at 20 ms a frame.
    EXPECT_EQ(demoSetUp - titleStart, (1000 + 15000 + 1000) / 20);
}

}  // namespace
