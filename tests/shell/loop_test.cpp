// The frame loop and the scene switch, run for real on the headless back end.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/game/game_runner.h"
#include "common/sjis.h"
#include "kit/kit.h"
#include "kit/kit_headless.h"
#include "platform/platform.h"
#include "shell/input.h"
#include "shell/scene.h"
#include "shell/sound_bank.h"

namespace {

// Puts the headless input back to "nothing pressed, window active".
void ResetInput() {
    KitHeadlessClearKeys();
    KitHeadlessSetMouse(100, 100, 0);
    KitHeadlessSetActive(1);
}

class LoopTest : public ::testing::Test {
protected:
    void SetUp() override { ResetInput(); }
    void TearDown() override { ResetInput(); }
};

// Space and both buttons go down ('d') and up ('u') in a frame's hook, before
// that frame's poll. A press that is down at a poll, or went down since the
// previous one, counts; a press and release between two polls counts 1 for
// one frame, never more.
TEST_F(LoopTest, HoldCountersCountEachPressOnceHoweverShort) {
    struct Case {
        const char* what;
        std::vector<std::string> frames;  // from frame 3 on
        std::vector<int> counts;          // after each of those frames' polls
    };
    const Case cases[] = {
        {"held three frames", {"d", "", "", "u"}, {1, 2, 3, 0}},
        {"pressed and released between two polls", {"du", "", ""}, {1, 0, 0}},
        {"pressed and released twice between two polls", {"dudu", ""}, {1, 0}},
        {"pressed, released and pressed again between two polls", {"dud", "", "u", ""}, {1, 2, 0, 0}},
        {"held, then released and pressed again between two polls", {"d", "ud", "u"}, {1, 2, 0}},
    };
    for (const Case& c : cases) {
        ResetInput();
        const int first = 3, last = first + int(c.frames.size()) - 1;
        std::vector<int> space, left, right;
        RunGameHeadless([&](int frame) {
            KitHeadlessSetMilliseconds(frame * 16);
            // What the previous frame's poll left.
            if (frame > first && frame <= last + 1) {
                space.push_back(GetKeyCount(DIK_SPACE));
                left.push_back(GetLeftButtonCount());
                right.push_back(GetRightButtonCount());
            }
            if (frame >= first && frame <= last) {
                for (char step : c.frames[size_t(frame - first)]) {
                    KitHeadlessSetKey(DIK_SPACE, step == 'd');
                    KitHeadlessSetMouse(10, 20, step == 'd' ? 3 : 0);
                }
            }
            if (frame == last + 2) KitHeadlessRequestClose();
        });
        EXPECT_EQ(space, c.counts) << c.what;
        EXPECT_EQ(left, c.counts) << c.what;
        EXPECT_EQ(right, c.counts) << c.what;
        EXPECT_EQ(GetMouseX(), 10) << c.what;
        EXPECT_EQ(GetMouseY(), 20) << c.what;
    }
    EXPECT_EQ(GetKeyCount(256), 0);
}

TEST_F(LoopTest, InactiveWindowReadsZeroButKeepsCounting) {
    std::vector<int> seen;
    RunGameHeadless([&](int frame) {
        KitHeadlessSetMilliseconds(frame * 16);
        KitHeadlessSetKey(DIK_ESCAPE, frame >= 2);
        KitHeadlessSetMouse(700, -5, frame >= 2 ? 2 : 0);
        KitHeadlessSetActive(frame < 3 || frame > 5);
        if (frame >= 3 && frame <= 7) seen.push_back(GetKeyCount(DIK_ESCAPE) * 100 + GetRightButtonCount());
        if (frame == 8) KitHeadlessRequestClose();
    });
    // Frames 3-5 inactive: 0. Back at frame 6, the held key has counted on
    // through the inactive frames and is not a fresh press.
    EXPECT_EQ(seen, (std::vector<int>{0, 0, 0, 404, 505}));
    // The position is read whatever the activity, and may lie outside the window.
    EXPECT_EQ(GetMouseX(), 700);
    EXPECT_EQ(GetMouseY(), -5);
}

struct CapturedBox {
    std::string text, caption;
    unsigned int flags = 0;
    int count = 0;
};
CapturedBox Captured;

int CaptureBox(void*, const char* text, const char* caption, unsigned int flags) {
    Captured.text = text;
    Captured.caption = caption;
    Captured.flags = flags;
    Captured.count++;
    return 1;
}

int CountStarts(int playType) {
    int count = 0;
    for (int i = 0; i < KitHeadlessSoundEventCount(); i++) {
        const KitSoundEvent& e = KitHeadlessSoundEvents()[i];
        if (e.kind == 0 && e.playType == playType) count++;
    }
    return count;
}

TEST_F(LoopTest, EffectRequestedThreeTimesInAFrameStartsOnce) {
    int startsAfter = -1;
    RunGameHeadless([&](int frame) {
        KitHeadlessSetMilliseconds(frame * 16);
        if (frame == 3) {
            KitHeadlessClearSoundEvents();
            RequestSoundEffect(SoundRotate);
            RequestSoundEffect(SoundRotate);
            RequestSoundEffect(SoundRotate);
            RequestSoundEffect(10);  // out of range: ignored
            RequestSoundEffect(static_cast<unsigned int>(-1));
        }
        if (frame == 4) {
            startsAfter = CountStarts(KitPlayOnce);
            KitHeadlessRequestClose();
        }
    });
    EXPECT_EQ(startsAfter, 1);
}

TEST_F(LoopTest, PlayMusicRestartsAndSilences) {
    std::vector<KitSoundEvent> events;
    int musicAfterSilence = 0;
    RunGameHeadless([&](int frame) {
        KitHeadlessSetMilliseconds(frame * 16);
        if (frame != 2) return;
        ASSERT_NE(GetCurrentMusic(), -1) << "the loading scene starts music 0";
        int menuMusic = GetCurrentMusic();
        KitHeadlessClearSoundEvents();
        PlayMusic(1);
        int playMusic = GetCurrentMusic();
        PlayMusic(1);  // the same track starts again from its beginning
        PlayMusic(2);  // silence
        musicAfterSilence = GetCurrentMusic();
        PlayMusic(0);  // stops nothing, starts music 0
        events.assign(KitHeadlessSoundEvents(), KitHeadlessSoundEvents() + KitHeadlessSoundEventCount());
        ASSERT_EQ(events.size(), 6u);
        EXPECT_EQ(events[0].kind, 1);
        EXPECT_EQ(events[0].handle, menuMusic);
        EXPECT_EQ(events[1].kind, 0);
        EXPECT_EQ(events[1].playType, KitPlayLoop);
        EXPECT_EQ(events[2].kind, 1);
        EXPECT_EQ(events[2].handle, playMusic);
        EXPECT_EQ(events[3].kind, 0);
        EXPECT_EQ(events[3].handle, playMusic);
        EXPECT_EQ(events[4].kind, 1);
        EXPECT_EQ(events[4].handle, playMusic);
        EXPECT_EQ(events[5].kind, 0);
        EXPECT_EQ(events[5].handle, menuMusic);
        KitHeadlessRequestClose();
    });
    EXPECT_EQ(musicAfterSilence, -1);
    EXPECT_FALSE(events.empty());
}

TEST_F(LoopTest, InvalidSceneGivesOneFrameWithoutStepThenTitleSetUp) {
    for (int invalid : {15, 100, -1}) {
        std::vector<int> scenes;
        int presentedBefore = 0, presentedAfter = 0;
        RunGameHeadless([&](int frame) {
            KitHeadlessSetMilliseconds(frame * 16);
            if (frame == 3) {
                SetScene(invalid);
                presentedBefore = KitPresentedFrameCount();
            }
            if (frame >= 4 && frame <= 5) scenes.push_back(GetScene());
            if (frame == 4) presentedAfter = KitPresentedFrameCount();
            if (frame == 6) KitHeadlessRequestClose();
        });
        EXPECT_EQ(scenes, (std::vector<int>{SceneTitleSetup, SceneTitle})) << invalid;
        EXPECT_EQ(presentedAfter, presentedBefore + 1) << "the frame is still shown";
    }
}

TEST_F(LoopTest, ClosingTheWindowEndsWithZero) {
    int lastScene = -1;
    EXPECT_EQ(RunGameHeadless([&](int frame) {
                  KitHeadlessSetMilliseconds(frame * 16);
                  if (frame == 3) {
                      lastScene = GetScene();
                      KitHeadlessRequestClose();
                  }
              }),
              0);
    EXPECT_EQ(lastScene, SceneTitle);
}

TEST_F(LoopTest, ClosingFrameRunsNoSceneStep) {
    // Closed in the title (frame 3) and in a practice game (scene 8): the frame
    // that reports the close hands its elapsed time to no scene.
    for (int closeAt : {3, 8}) {
        int sceneAtClose = -1;
        int result = RunGameHeadless([&](int frame) {
            // The title's fade-in ends in frame 3, its practice button is
            // clicked in frame 4 and its fade-out ends in frame 5; the
            // practice set-up runs in frame 6 and play from frame 7.
            int fades = (frame >= 3 ? 1000 : 0) + (frame >= 5 ? 1000 : 0);
            KitHeadlessSetMilliseconds(frame * 16 + fades + (frame == closeAt ? 777 : 0));
            KitHeadlessSetMouse(320, 320, frame == 4 ? 1 : 0);
            if (frame == closeAt) {
                sceneAtClose = GetScene();
                KitHeadlessRequestClose();
            }
        });
        EXPECT_EQ(result, 0) << closeAt;
        EXPECT_EQ(sceneAtClose, closeAt == 3 ? SceneTitle : ScenePlay) << closeAt;
        EXPECT_EQ(LastSceneElapsed(), 16) << closeAt;
    }
}

TEST_F(LoopTest, FailedInputReadEndsTheLoopWithZeroAndKeepsTheCounters) {
    for (bool keyboard : {true, false}) {
        PlatformFunctions saved = PlatformCalls;
        PlatformCalls.messageBox = CaptureBox;
        Captured = CapturedBox();
        int lastFrame = -1;
        int result = RunGameHeadless(
            [&](int frame) {
                lastFrame = frame;
                KitHeadlessSetMilliseconds(frame * 16);
                // Space and the left button held from frame 1; the read fails in
                // frame 3, after two polls counted them.
                KitHeadlessSetKey(DIK_SPACE, frame >= 1);
                KitHeadlessSetMouse(5, 5, frame >= 1 ? 1 : 0);
                if (frame == 3) {
                    if (keyboard) KitHeadlessFailKeyboard(1);
                    else KitHeadlessFailMouse(1);
                }
            },
            20);
        KitHeadlessFailKeyboard(0);
        KitHeadlessFailMouse(0);
        PlatformCalls = saved;
        EXPECT_EQ(result, 0) << keyboard;
        EXPECT_EQ(lastFrame, 3) << keyboard;
        EXPECT_EQ(Captured.count, 0) << keyboard << ": no message";
        EXPECT_EQ(GetKeyCount(DIK_SPACE), keyboard ? 2 : 3) << keyboard;
        EXPECT_EQ(GetLeftButtonCount(), 2) << keyboard;
    }
}

TEST_F(LoopTest, QuitSceneEndsTheLoopAfterItsFrame) {
    // The title's fade-in ends in frame 3 and its quit button is clicked in
    // frame 4; the fade-out sets scene 0 in frame 5, which is still shown,
    // and frame 6 ends the loop after its pump, clear and polls.
    int frames = 0;
    int presented = 0;
    EXPECT_EQ(RunGameHeadless([&](int frame) {
                  frames = frame;
                  KitHeadlessSetMilliseconds(frame * 16 + (frame >= 3 ? 1000 : 0) + (frame >= 5 ? 1000 : 0));
                  KitHeadlessSetMouse(515, 400, frame == 4 ? 1 : 0);
                  if (frame == 6) presented = KitPresentedFrameCount();
              }, 50),
              0);
    EXPECT_EQ(frames, 6);
    EXPECT_EQ(presented, 6);
}

TEST_F(LoopTest, SetUpFramesHandNoTimeToAScene) {
    std::vector<int> elapsed;
    RunGameHeadless([&](int frame) {
        // Loading takes 5 s (frame 0 to 1); the title set-up (frame 1) then
        // takes 3 s before the title's first update in frame 2.
        const int clock[] = {1000, 6000, 9000, 9016, 9032};
        if (frame < 5) KitHeadlessSetMilliseconds(clock[frame]);
        // What the previous frame's update received (frames 2 to 4). An earlier
        // run in this process may have left any value before frame 2.
        if (frame >= 3 && frame <= 5) elapsed.push_back(LastSceneElapsed());
        if (frame == 5) KitHeadlessRequestClose();
    });
    // Frame 1's 5 s never reach the title; frame 2 gets the set-up frame's 3 s.
    EXPECT_EQ(elapsed, (std::vector<int>{3000, 16, 16}));
}

TEST(ElapsedTime, WrapOfTheMillisecondCounterIsNeverNegative) {
    EXPECT_EQ(ElapsedMilliseconds(100, 116), 16);
    EXPECT_EQ(ElapsedMilliseconds(0x7FFFFFF0, 0x10), 0x20);
    EXPECT_EQ(ElapsedMilliseconds(0x7FFFFFFF, 0), 1);
    EXPECT_EQ(ElapsedMilliseconds(5, 5), 0);
}

TEST_F(LoopTest, SecondCopyShowsTheFailureDialogAndReturnsMinusOne) {
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The first copy: holds the window until the parent is done.
        KitUseHeadless(1);
        SetWindowTitle("Vantrel Ver1.28");
        char result = KitInit() == -1 ? 'n' : 'y';
        (void)!write(ready[1], &result, 1);
        char byte;
        (void)!read(release[0], &byte, 1);
        KitShutdown();
        _exit(0);
    }
    char started = 0;
    ASSERT_EQ(read(ready[0], &started, 1), 1);
    ASSERT_EQ(started, 'y');

    PlatformFunctions saved = PlatformCalls;
    PlatformCalls.messageBox = CaptureBox;
    Captured = CapturedBox();
    int result = RunGameHeadless([](int) { KitHeadlessRequestClose(); }, 10);
    PlatformCalls = saved;

    char byte = 0;
    (void)!write(release[1], &byte, 1);
    int status = 0;
    waitpid(child, &status, 0);

    EXPECT_EQ(result, -1);
    EXPECT_EQ(Captured.count, 1);
    EXPECT_EQ(Captured.text, Cp932("初期化に失敗しました。\n・DirectX9はインストールされていますか？・二重起動していませんか？\n"));
    EXPECT_EQ(Captured.caption, Cp932("エラー"));
    EXPECT_EQ(Captured.flags, 0x40010u);
}

}  // namespace
