// The result scene and the ranking screen inside the real frame loop: a name
// typed with mouse clicks, the window closed right after the confirmation,
// and the way on to the ranking screen and a new game.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <deque>
#include <utility>
#include <vector>

#include "common/game/game_runner.h"
#include "common/game/scratch_folder.h"
#include "kit/kit.h"
#include "kit/kit_headless.h"
#include "platform/platform.h"
#include "play/play_scene.h"
#include "screens/ranking_screen.h"
#include "screens/result.h"
#include "shell/scene.h"
#include "store/ranking.h"

namespace {

class ResultGame : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = PlatformCalls;
        PlatformCalls.messageBox = [](void*, const char*, const char*, unsigned int) { return 1; };
        // The game stays in the scratch folder rather than moving beside the
        // test program, so its ranking.dat is this test's own.
        PlatformCalls.setCurrentDirectory = [](const char*) { return 1; };
        KitHeadlessClearKeys();
        KitHeadlessSetMouse(0, 0, 0);
        KitHeadlessSetActive(1);
        FromResult = false;
    }
    void TearDown() override { PlatformCalls = saved_; }

    // The clicks of a name: (x, y) of each key or side button, in order.
    static std::deque<std::pair<int, int>> NameClicks() {
        return {
            {580, 305},  // 英数字
            {35, 385},   // Ｎ
            {35, 265},   // ａ
            {75, 305},   // ｏ
            {580, 225 + 40 * 5 + 20},  // 決定
        };
    }

    ScratchFolder scratch_;
    PlatformFunctions saved_{};
};

// A script that clicks its queue in turn, a frame down and a frame up each,
// once the scene it waits for runs without a fade.
struct Clicker {
    std::deque<std::pair<int, int>> queue;
    bool down = false;
    // Sets this frame's mouse; true when it clicked.
    bool Step(bool ready) {
        if (down || !ready || queue.empty()) {
            KitHeadlessSetMouse(0, 0, 0);
            down = false;
            return false;
        }
        KitHeadlessSetMouse(queue.front().first, queue.front().second, 1);
        queue.pop_front();
        down = true;
        return true;
    }
};

const uint8_t TypedName[RankingNameLength] = {39, 0, 14, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};

TEST_F(ResultGame, ClosingTheWindowRightAfterConfirmingKeepsTheRow) {
    Clicker clicker{NameClicks()};
    bool confirmed = false;
    int result = RunGameHeadless(
        [&](int frame) {
            KitHeadlessSetMilliseconds(frame * 17);
            if (GetScene() == SceneTitle) {
                ResultScore = 8600;
                SetScene(SceneResultSetup);
            }
            if (confirmed) {
                KitHeadlessRequestClose();  // the frame after the click
                return;
            }
            bool ready = GetScene() == SceneResult && ResultFade.phase == 0;
            if (clicker.Step(ready) && clicker.queue.empty()) confirmed = true;
        },
        2000);
    EXPECT_EQ(result, 0);
    ASSERT_TRUE(confirmed);
    EXPECT_EQ(ResultFade.phase, 2) << "closed during the fade-out";

    std::memset(&RankingData, 0, sizeof RankingData);
    LoadRanking();
    EXPECT_EQ(RankingData.entries[0].score, 8600);
    EXPECT_EQ(std::memcmp(RankingData.entries[0].name, TypedName, sizeof TypedName), 0);
    EXPECT_EQ(RankingData.entries[1].score, 1000);
}

// The game's clock, which a message box moves on by the time it stays open.
int BoxClock = 0;
int BoxesShown = 0;

TEST_F(ResultGame, TheFadeOutRunsItsCourseAfterAWriteFailureBox) {
    struct Case {
        bool readOnly;
        int boxes;
    } cases[] = {{false, 0}, {true, 1}};
    for (const Case& c : cases) {
        // The player reads the box for five seconds before clicking OK.
        PlatformCalls.messageBox = [](void*, const char*, const char*, unsigned int) {
            BoxClock += 5000;
            BoxesShown++;
            return 1;
        };
        unlink("ranking.dat");
        LoadRanking();  // a default ranking.dat, with no box
        if (c.readOnly) ASSERT_EQ(chmod("ranking.dat", 0444), 0);
        BoxClock = 0;
        BoxesShown = 0;
        Clicker clicker{NameClicks()};
        int confirmedAt = -1, rankingAt = -1;
        RunGameHeadless(
            [&](int frame) {
                KitHeadlessSetMilliseconds(BoxClock);
                BoxClock += 17;
                if (GetScene() == SceneTitle) {
                    ResultScore = 8600;
                    SetScene(SceneResultSetup);
                }
                if (GetScene() == SceneRankingSetup) {
                    rankingAt = frame;
                    KitHeadlessRequestClose();
                    return;
                }
                bool ready = GetScene() == SceneResult && ResultFade.phase == 0;
                if (clicker.Step(ready) && clicker.queue.empty()) confirmedAt = frame;
            },
            3000);
        chmod("ranking.dat", 0644);
        ASSERT_GE(confirmedAt, 0);
        ASSERT_GE(rankingAt, 0);
        EXPECT_EQ(BoxesShown, c.boxes) << c.readOnly;
        // The fade-out takes 1000 ms of 17 ms frames after the frame of the
        // click (and of its box), not the time the box stood open.
        EXPECT_GE((rankingAt - confirmedAt - 1) * 17, ResultFadeDuration) << c.readOnly;
    }
}

TEST_F(ResultGame, ConfirmedNameLeadsToTheRankingAndTheNextGameHasItsHighScore) {
    Clicker clicker{NameClicks()};
    std::vector<int> scenes;
    int hiScore = -1;
    RunGameHeadless(
        [&](int frame) {
            KitHeadlessSetMilliseconds(frame * 17);
            int scene = GetScene();
            if (scenes.empty() || scenes.back() != scene) scenes.push_back(scene);
            if (scene == SceneTitle) {
                ResultScore = 8600;
                SetScene(SceneResultSetup);
            }
            if (scene == SceneRanking && clicker.queue.empty() && RankingFade.phase == 0) {
                clicker.queue.push_back({215, 455});  // リトライ
            }
            if (scene == ScenePlay) {
                hiScore = HiScore;
                KitHeadlessRequestClose();
                return;
            }
            bool ready = (scene == SceneResult && ResultFade.phase == 0) ||
                         (scene == SceneRanking && RankingFade.phase == 0);
            clicker.Step(ready);
        },
        3000);
    // The hook sees each scene before its frame's dispatch: the result set-up
    // runs in the title's frame, the other set-ups in frames of their own.
    EXPECT_EQ(scenes, (std::vector<int>{SceneLoading, SceneTitleSetup, SceneTitle, SceneResult, SceneRankingSetup,
                                        SceneRanking, ScenePlaySetupNormal, ScenePlay}));
    EXPECT_TRUE(FromResult);
    EXPECT_EQ(hiScore, 8600);
}

}  // namespace
