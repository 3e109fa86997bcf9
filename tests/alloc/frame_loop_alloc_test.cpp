// Once the loading frame is over, the frame loop allocates nothing: the game
// runs headless through every scene a player reaches (the title left idle
// into the demo, a whole normal game to the result, a name typed and
// committed, the ranking screen, the bonus pages turned both ways, practice,
// the tutorial, and the quit button) while every heap allocation of the game's
// thread is counted. Files opened through the file slots (the archive reader)
// may allocate and are not counted.
#include <gtest/gtest.h>

#include "common/game/game_runner.h"
#include "common/game/scratch_folder.h"
#include "counting_allocator.h"
#include "kit/kit_files.h"
#include "kit/kit_headless.h"
#include "kit/sound_bank.h"
#include "menus/bonus.h"
#include "menus/title.h"
#include "platform/platform.h"
#include "play/play_scene.h"
#include "screens/ranking_screen.h"
#include "screens/result.h"
#include "shell/input.h"
#include "shell/scene.h"

namespace {

constexpr int FrameMs = 17;
constexpr int FramesPerScene = 300;

int (*SlotOpen)(const char*, int, int, int) = nullptr;
int SlotOpens = 0;

int UncountedOpen(const char* path, int cacheFlag, int unused, int asyncFlag) {
    AllocCountPause(true);
    int handle = SlotOpen(path, cacheFlag, unused, asyncFlag);
    AllocCountPause(false);
    ++SlotOpens;
    return handle;
}

int Messages = 0;

// Where the script stands; each stage waits for its scene to be idle.
enum Stage {
    IdleIntoDemo,
    WatchDemo,
    StartNormalGame,
    PlayNormalGame,
    TypeName,
    WatchRanking,
    OpenBonus,
    TurnPages,
    StartPractice,
    PlayPractice,
    StartTutorial,
    WatchTutorial,
    Quit,
    Done
};

struct Point {
    int x, y;
};

// Hiragana keys of the first row, then the confirm button.
constexpr Point NameClicks[] = {{515, 245}, {475, 245}, {435, 245}, {395, 245}, {580, 445}};
// Next, next, previous, previous, then the way back to the title.
constexpr Point PageClicks[] = {{515, 440}, {515, 440}, {125, 440}, {125, 440}, {320, 440}};

struct Script {
    Stage stage = IdleIntoDemo;
    int inStage = 0;     // frames since the stage began
    int clickIndex = 0;  // into the stage's click list
    bool down = false;   // a button or key is held this frame
    int pagesSeen[BonusPageCount] = {};
    int maxBalls = 0;

    void Next(Stage s) {
        stage = s;
        inStage = 0;
        clickIndex = 0;
    }

    // One frame's press: down this frame, up the next.
    void Click(Point p, int buttons = 1) {
        KitHeadlessSetMouse(p.x, p.y, buttons);
        down = true;
    }
    void Key(int code) {
        KitHeadlessSetKey(code, 1);
        down = true;
    }

    void Frame(int frame) {
        KitHeadlessSetMilliseconds(frame * FrameMs);
        if (frame == 1) {
            // The loading frame is over: from here on, count.
            SlotOpen = FileFunctionTable.open;
            FileFunctionTable.open = UncountedOpen;
            AllocCountStart();
        }
        KitHeadlessClearSoundEvents();
        if (down) {
            KitHeadlessClearKeys();
            KitHeadlessSetMouse(0, 0, 0);
            down = false;
            return;
        }
        ++inStage;
        int scene = GetScene();
        bool titleIdle = scene == SceneTitle && TitleFade.phase == 0;
        switch (stage) {
            case IdleIntoDemo:
                if (scene == ScenePlay && DemoMode) Next(WatchDemo);
                break;
            case WatchDemo:
                if (inStage == FramesPerScene) Key(DIK_ESCAPE);
                if (inStage > FramesPerScene && titleIdle) Next(StartNormalGame);
                break;
            case StartNormalGame:
                Click({125, 320});
                Next(PlayNormalGame);
                break;
            case PlayNormalGame:
                if (scene == ScenePlay && BallsAdded > maxBalls) maxBalls = BallsAdded;
                if (scene == ScenePlay && PlayFade.phase == 0 && Countdown <= 0 && EndState == 0) {
                    // Rotations now and then, Space the rest of the time.
                    if (inStage % 10 == 0) {
                        Click({320, 28}, inStage % 20 == 0 ? 1 : 2);
                    } else {
                        Key(DIK_SPACE);
                    }
                }
                if (scene == SceneResult && ResultFade.phase == 0) Next(TypeName);
                break;
            case TypeName:
                if (scene == SceneResult && ResultFade.phase == 0 && clickIndex < 5) {
                    Click(NameClicks[clickIndex++]);
                }
                if (scene == SceneRanking && RankingFade.phase == 0) Next(WatchRanking);
                break;
            case WatchRanking:
                if (inStage == FramesPerScene) Click({425, 455});
                if (inStage > FramesPerScene && titleIdle) Next(OpenBonus);
                break;
            case OpenBonus:
                if (titleIdle) {
                    Click({320, 400});
                    Next(TurnPages);
                }
                break;
            case TurnPages:
                if (scene == SceneBonus) pagesSeen[BonusPageIndex] = 1;
                if (scene == SceneBonus && BonusFade.phase == 0 && PageTurn == 0 && clickIndex < 5) {
                    Click(PageClicks[clickIndex++]);
                }
                if (clickIndex == 5 && titleIdle) Next(StartPractice);
                break;
            case StartPractice:
                Click({320, 320});
                Next(PlayPractice);
                break;
            case PlayPractice:
                if (scene == ScenePlay && PracticeMode && PlayFade.phase == 0) {
                    if (inStage < FramesPerScene) {
                        Key(DIK_SPACE);
                    } else {
                        Key(DIK_ESCAPE);
                    }
                }
                if (inStage > FramesPerScene && titleIdle) Next(StartTutorial);
                break;
            case StartTutorial:
                Click({515, 320});
                Next(WatchTutorial);
                break;
            case WatchTutorial:
                if (inStage == FramesPerScene * 2) Key(DIK_ESCAPE);
                if (inStage > FramesPerScene * 2 && titleIdle) Next(Quit);
                break;
            case Quit:
                Click({515, 400});
                Next(Done);
                break;
            case Done:
                break;
        }
    }
};

class FrameLoopAllocations : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = PlatformCalls;
        Messages = 0;
        PlatformCalls.messageBox = [](void*, const char*, const char*, unsigned int) {
            ++Messages;
            return 1;
        };
        // The game stays in the scratch folder, so its ranking.dat is ours.
        PlatformCalls.setCurrentDirectory = [](const char*) { return 1; };
        KitHeadlessClearKeys();
        KitHeadlessSetMouse(0, 0, 0);
        KitHeadlessSetActive(1);
    }
    void TearDown() override {
        AllocCountStop();
        if (SlotOpen != nullptr) FileFunctionTable.open = SlotOpen;
        SlotOpen = nullptr;
        PlatformCalls = saved_;
    }

    ScratchFolder scratch_;
    PlatformFunctions saved_{};
};

TEST_F(FrameLoopAllocations, EveryScenePlayedAfterLoadingAllocatesNothing) {
    Script script;
    int result = RunGameHeadless([&](int frame) { script.Frame(frame); }, 60000);
    AllocCountStop();

    // The walk reached every scene and ended by the quit button.
    EXPECT_EQ(script.stage, Done);
    EXPECT_EQ(result, 0);
    EXPECT_GE(script.maxBalls, 6);  // the fewest a tree of six levels takes
    for (int page = 0; page < 3; ++page) EXPECT_EQ(script.pagesSeen[page], 1) << "bonus page " << page + 1;
    EXPECT_EQ(Messages, 0);

    EXPECT_EQ(AllocCount(), 0) << "heap allocations after loading (call stacks on stderr)";
    if (AllocCount() != 0) AllocCountPrintStacks(256);
}

}  // namespace
