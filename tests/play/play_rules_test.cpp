// The play rules, frame by frame.
#include "play_fixture.h"
#include "shell/scene.h"

namespace {

using Effects = std::set<int>;

class PlayRules : public PlayFixture {};

TEST_F(PlayRules, FadeInThenCountdownWithItsEffects) {
    InitPlay(NormalGame);
    EXPECT_EQ(Frame(990), Effects{});
    EXPECT_EQ(PlayFade.phase, 1);
    // Exactly 1000 still fades; the frame that passes it ends the fade-in and
    // brings the first count effect, while the countdown stands still.
    EXPECT_EQ(Frame(10), Effects{});
    EXPECT_EQ(Frame(1), Effects{SoundCountNumber});
    EXPECT_EQ(PlayFade.phase, 0);
    EXPECT_EQ(Countdown, 3999);

    struct Step {
        int dt;
        Effects effects;
        int countdown;
    };
    const Step steps[] = {
        {998, {}, 3001},
        {2, {SoundCountNumber}, 2999},  // below 3000
        {1000, {SoundCountNumber}, 1999},
        {1000, {SoundCountGo}, 999},
        {1000, {}, 0},  // reaching 0 plays nothing
    };
    for (const Step& step : steps) {
        EXPECT_EQ(Frame(step.dt), step.effects) << step.countdown;
        EXPECT_EQ(Countdown, step.countdown);
    }
    EXPECT_EQ(BallsAdded, 0) << "the first frame of play is the one after the countdown";
}

TEST_F(PlayRules, CountdownJumpsPlayAtMostOneEffect) {
    InitPlay(NormalGame);
    SkipFadeIn();
    Countdown = 3500;
    EXPECT_EQ(Frame(3000), Effects{SoundCountGo});
    EXPECT_EQ(Countdown, 500);
    Countdown = 20;
    EXPECT_EQ(Frame(50), Effects{});
    EXPECT_EQ(Countdown, 0);
}

TEST_F(PlayRules, EscapeDuringCountdownOnlyLeavesTheDemo) {
    InitPlay(NormalGame);
    SkipFadeIn();
    FrameInput escape;
    escape.escape = true;
    EXPECT_EQ(Frame(16, escape), Effects{});
    EXPECT_FALSE(Paused);
    EXPECT_EQ(PlayFade.phase, 0);

    InitPlay(DemoGame);
    SkipFadeIn();
    Idle();
    EXPECT_EQ(Frame(16, escape), Effects{SoundReturn});
    EXPECT_EQ(PlayFade.phase, 2);
}

TEST_F(PlayRules, NormalGameTimerAndSpace) {
    InitPlay(NormalGame);
    SetArrivals({{10, 0}, {20, 1}, {30, 2}});
    SkipFadeIn();
    SkipCountdown();
    FrameInput space;
    space.space = true;

    EXPECT_EQ(Frame(1990), Effects{});
    EXPECT_EQ(NextBallTimer, 10);
    // Space 10 ms before the timer runs out: the ball comes, and the next wait
    // is a whole 2000 ms again.
    EXPECT_EQ(Frame(5, space), Effects{SoundAddBall});
    EXPECT_EQ(BallsAdded, 1);
    EXPECT_EQ(NextBallTimer, 2000);
    EXPECT_EQ(Score, 50);
    EXPECT_EQ(Frame(1999), Effects{});
    EXPECT_EQ(Frame(1), Effects{SoundAddBall});
    EXPECT_EQ(BallsAdded, 2);
    // Space in the frame in which the timer runs out adds one ball, not two.
    EXPECT_EQ(Frame(2000, space), Effects{SoundAddBall});
    EXPECT_EQ(BallsAdded, 3);
    EXPECT_EQ(NextBallTimer, 2000);
}

TEST_F(PlayRules, LastWaitOfTheNormalGameCannotBeShortened) {
    InitPlay(NormalGame);
    SkipFadeIn();
    SkipCountdown();
    BallsAdded = 99;
    EXPECT_EQ(Frame(2000), Effects{SoundAddBall});
    EXPECT_EQ(BallsAdded, 100);
    EXPECT_EQ(BallInterval, 5000);
    EXPECT_EQ(NextBallTimer, 5000);
    FrameInput space;
    space.space = true;
    EXPECT_EQ(Frame(100, space), Effects{});
    EXPECT_EQ(EndState, StillPlaying);
    Idle();
    EXPECT_EQ(Frame(4899), Effects{});
    EXPECT_EQ(Frame(1), Effects{SoundClear});
    EXPECT_EQ(EndState, GameCleared);
    EXPECT_EQ(EndTimer, 2000 - 1);  // the clear frame already counts its time
}

TEST_F(PlayRules, PracticeSpaceAddsAndTheHundredAndFirstClears) {
    InitPlay(PracticeGame);
    EXPECT_EQ(Countdown, 0);
    SkipFadeIn();
    FrameInput space;
    space.space = true;
    EXPECT_EQ(Frame(16, space), Effects{SoundAddBall});
    EXPECT_EQ(BallsAdded, 1);
    Idle();
    BallsAdded = 99;
    EXPECT_EQ(Frame(16, space), Effects{SoundAddBall});
    EXPECT_EQ(BallsAdded, 100);
    Idle();
    EXPECT_EQ(Frame(16, space), Effects{SoundClear});
    EXPECT_EQ(EndState, GameCleared);
}

TEST_F(PlayRules, PauseMenuFreezesAndItsButtonsWork) {
    InitPlay(NormalGame);
    SkipFadeIn();
    SkipCountdown();
    Frame(500);
    ASSERT_EQ(NextBallTimer, 1500);
    FrameInput escape;
    escape.escape = true;
    EXPECT_EQ(Frame(16, escape), Effects{SoundPause});
    EXPECT_TRUE(Paused);
    EXPECT_EQ(NextBallTimer, 1500) << "the frame that opens the menu advances nothing";
    FrameInput space;
    space.space = true;
    Frame(5000, space);
    EXPECT_EQ(NextBallTimer, 1500);
    EXPECT_EQ(BallsAdded, 0);

    // A click beside the buttons does nothing; resume closes the menu without
    // advancing its own frame.
    EXPECT_EQ(ClickAt(300, 200, 1), Effects{});
    EXPECT_TRUE(Paused);
    Idle();
    // The right and bottom edges count, one pixel beyond the picture.
    EXPECT_EQ(ClickAt(270, 220, 1), Effects{SoundPause});
    EXPECT_FALSE(Paused);
    EXPECT_EQ(NextBallTimer, 1500);

    // Escape closing the menu runs the rest of its frame.
    Frame(16, escape);
    ASSERT_TRUE(Paused);
    Idle();
    EXPECT_EQ(Frame(16, escape), Effects{SoundPause});
    EXPECT_FALSE(Paused);
    EXPECT_EQ(NextBallTimer, 1484);

    // Escape and a click on the title button in one frame: the menu opens and
    // the click already counts; the menu stays up while the scene fades out.
    Idle();
    FrameInput both = escape;
    both.buttons = 1;
    both.mouseX = 445;
    both.mouseY = 200;
    Effects effects = Frame(16, both);
    EXPECT_TRUE(effects.count(SoundReturn));
    EXPECT_TRUE(Paused);
    EXPECT_TRUE(QuitToTitle);
    EXPECT_EQ(PlayFade.phase, 2);
}

TEST_F(PlayRules, GameLeftThroughThePauseMenuKeepsTheResultScore) {
    ResultScore = 777;
    InitPlay(NormalGame);
    SkipFadeIn();
    SkipCountdown();
    FrameInput escape;
    escape.escape = true;
    Frame(16, escape);
    SetScene(ScenePlay);
    ClickAt(370, 180, 1);
    EXPECT_TRUE(QuitToTitle);
    Frame(1000);
    Frame(1);
    EXPECT_EQ(GetScene(), SceneTitleSetup) << "the title button leaves to the title";
    EXPECT_EQ(ResultScore, 777);
}

TEST_F(PlayRules, BothButtonsInOneFrameRotateTheSameBallTwice) {
    InitPlay(PracticeGame);
    SkipFadeIn();
    SetArrivals({{50, 0}, {30, 1}, {70, 2}, {20, 3}, {40, 0}, {60, 1}, {80, 3}});
    AddBalls(7);
    Settle();
    // Left rotation at 50 raises 70; the right rotation finds 50 again (the
    // layout is still the previous frame's) and raises its new left child 30.
    EXPECT_EQ(ClickAt(320, 30, 3), Effects{SoundRotate});
    ASSERT_NE(TreeRoot, nullptr);
    EXPECT_EQ(TreeRoot->key, 70);
    ASSERT_NE(TreeRoot->left, nullptr);
    EXPECT_EQ(TreeRoot->left->key, 30);
    ASSERT_NE(TreeRoot->left->right, nullptr);
    EXPECT_EQ(TreeRoot->left->right->key, 50);
}

TEST_F(PlayRules, SixLevelsEndTheGameFiveDoNot) {
    InitPlay(PracticeGame);
    SkipFadeIn();
    // An ascending chain with no two neighbours alike grows one level a ball.
    SetArrivals({{10, 0}, {20, 1}, {30, 0}, {40, 1}, {50, 0}, {60, 1}});
    FrameInput space;
    space.space = true;
    AddBalls(5);
    EXPECT_EQ(EndState, StillPlaying);
    Effects effects = Frame(16, space);
    EXPECT_EQ(EndState, GameOver);
    EXPECT_TRUE(effects.count(SoundBomb));
    EXPECT_EQ(EndTimer, 2000 - 16);
    // Escape after the end does nothing in practice.
    FrameInput escape;
    escape.escape = true;
    Frame(16, escape);
    EXPECT_EQ(PlayFade.phase, 0);
}

TEST_F(PlayRules, TripleCompletedByTheArrivingBallScoresFirst) {
    InitPlay(PracticeGame);
    SkipFadeIn();
    SetArrivals({{50, 2}, {25, 2}, {75, 2}});
    FrameInput space;
    space.space = true;
    Frame(16, space);
    Idle();
    Frame(16, space);
    Idle();
    Effects effects = Frame(16, space);
    EXPECT_TRUE(effects.count(SoundAddBall));
    EXPECT_TRUE(effects.count(SoundDrop));
    EXPECT_EQ(Score, 3 * 50 + 10);
    EXPECT_EQ(TreeRoot, nullptr);
}

TEST_F(PlayRules, HeightIsMeasuredAfterTheFramesMatches) {
    InitPlay(PracticeGame);
    SkipFadeIn();
    // Five levels; a right rotation at the root would push 90 to the sixth
    // level, but it also brings 40 and 60 under 50, all of colour 0, and that
    // subtree falls in the same frame.
    SetArrivals({{50, 0}, {30, 1}, {60, 0}, {20, 2}, {40, 0}, {70, 1}, {80, 2}, {90, 3}});
    AddBalls(8);
    ASSERT_EQ(EndState, StillPlaying);
    ASSERT_EQ(TreeHeight(), 5);
    Settle();
    Effects effects = ClickAt(320, 30, 2);
    EXPECT_TRUE(effects.count(SoundRotate));
    EXPECT_TRUE(effects.count(SoundDrop));
    EXPECT_FALSE(effects.count(SoundBomb));
    EXPECT_EQ(EndState, StillPlaying);
    EXPECT_EQ(Score, 8 * 50 + 160);
    EXPECT_EQ(TreeHeight(), 2);
}

TEST_F(PlayRules, OnlyAFinishedNormalGameHandsOverItsScore) {
    ResultScore = 1;
    InitPlay(PracticeGame);
    SkipFadeIn();
    SetArrivals({{10, 0}, {20, 1}, {30, 0}, {40, 1}, {50, 0}, {60, 1}});
    AddBalls(6);
    ASSERT_EQ(EndState, GameOver);
    Frame(2000);
    EXPECT_EQ(PlayFade.phase, 2);
    Frame(1001);
    EXPECT_EQ(ResultScore, 1);

    InitPlay(NormalGame);
    SkipFadeIn();
    SkipCountdown();
    SetArrivals({{10, 0}, {20, 1}, {30, 0}, {40, 1}, {50, 0}, {60, 1}});
    AddBalls(6);
    ASSERT_EQ(EndState, GameOver);
    int score = Score;
    Frame(2000);
    Frame(1000);
    EXPECT_EQ(ResultScore, 1) << "not before the fade-out has ended";
    Frame(1);
    EXPECT_EQ(ResultScore, score);
}

TEST_F(PlayRules, TutorialClickHaltsAndResumesWithoutRotating) {
    InitPlay(TutorialGame);
    SkipFadeIn();
    FrameInput click;
    click.buttons = 1;
    click.mouseX = 320;
    click.mouseY = 30;
    EXPECT_EQ(Frame(100, click), Effects{SoundPause});
    EXPECT_TRUE(TutorialPaused);
    EXPECT_EQ(ModeClock, 100) << "the halting frame still runs with its time";
    Frame(500);
    EXPECT_EQ(ModeClock, 100);
    Idle();
    EXPECT_EQ(Frame(100, click), Effects{SoundPause});
    EXPECT_FALSE(TutorialPaused);
    EXPECT_EQ(ModeClock, 100) << "the resuming frame runs with none";
    Frame(1900);
    EXPECT_EQ(BallsAdded, 0);
    Frame(16);
    EXPECT_EQ(BallsAdded, 1) << "the first ball at 2000 ms of the clock";
}

TEST_F(PlayRules, TutorialIgnoresThePlayersClicksOnBalls) {
    InitPlay(TutorialGame);
    SetArrivals({{50, 0}, {30, 1}, {70, 2}});
    SkipFadeIn();
    for (int i = 0; i < 4; i++) Frame(2000);  // balls at 2000, 4000 and 6000 ms
    ASSERT_EQ(BallsAdded, 3);
    Settle();
    // Both buttons on the root: a left or a right rotation would be possible,
    // but the click only halts the tutorial. (A frame of no time, so that no
    // scripted event runs in it.)
    ASSERT_NE(TreeRoot, nullptr);
    const Ball* root = TreeRoot;
    const Ball* left = root->left;
    const Ball* right = root->right;
    ASSERT_TRUE(left != nullptr && right != nullptr);
    FrameInput both;
    both.buttons = 3;
    both.mouseX = root->targetX;
    both.mouseY = root->targetY;
    EXPECT_EQ(Frame(0, both), Effects{SoundPause});
    EXPECT_TRUE(TutorialPaused);
    EXPECT_EQ(TreeRoot, root);
    EXPECT_EQ(TreeRoot->left, left);
    EXPECT_EQ(TreeRoot->right, right);
}

TEST_F(PlayRules, TutorialTimerBarFollowsItsClock) {
    InitPlay(TutorialGame);
    SkipFadeIn();
    Frame(700);
    EXPECT_EQ(NextBallTimer, 1300);
    Frame(1300);
    EXPECT_EQ(NextBallTimer, 2000) << "a new 2000 ms step begins";
    EXPECT_EQ(BallInterval, 2000);
}

TEST_F(PlayRules, DemoClockStandsStillThroughFadeInAndCountdown) {
    InitPlay(DemoGame);
    Frame(600);
    Frame(600);  // ends the fade-in
    ASSERT_EQ(PlayFade.phase, 0);
    while (Countdown > 0) {
        Frame(700);
        EXPECT_EQ(ModeClock, 0);
        EXPECT_EQ(BallsAdded, 0);
    }
    Frame(40);
    EXPECT_EQ(ModeClock, 40) << "the first frame of play runs the clock";
}

// The scripted modes add their balls and clear by their own clock, judged as
// it stood before the frame's advance, one step a frame. Each case is one
// frame, so the script's own end cannot come between.
TEST_F(PlayRules, ScriptedModesClearAtTheirClockOnceAllBallsAreIn) {
    struct Case {
        int ballsIn;
        int clock;
        int dt;
        Effects effects;
        int ballsAfter;
        int endState;
    };
    const Case cases[] = {
        {100, 101 * 2000 - 10, 20, {}, 100, StillPlaying},  // the clock passes 202000 only in this frame
        {100, 101 * 2000, 0, {SoundClear}, 100, GameCleared},
        {99, 101 * 2000, 0, {SoundAddBall}, 100, StillPlaying},  // the 100th ball first, however late
        {99, 100 * 2000 - 1, 1, {}, 99, StillPlaying},
    };
    for (int mode : {TutorialGame, DemoGame}) {
        for (const Case& c : cases) {
            InitPlay(mode);
            SkipFadeIn();
            SkipCountdown();
            BallsAdded = c.ballsIn;
            ModeClock = c.clock;
            EXPECT_EQ(Frame(c.dt), c.effects) << mode << " " << c.clock;
            EXPECT_EQ(BallsAdded, c.ballsAfter) << mode << " " << c.clock;
            EXPECT_EQ(EndState, c.endState) << mode << " " << c.clock;
        }
    }
}

TEST_F(PlayRules, EscapeAfterTheEndLeavesOnlyTheScriptedModes) {
    struct Case {
        int mode;
        bool leaves;
    };
    const Case cases[] = {{NormalGame, false}, {PracticeGame, false}, {TutorialGame, true}, {DemoGame, true}};
    for (const Case& c : cases) {
        for (int end : {GameOver, GameCleared}) {
            InitPlay(c.mode);
            SkipFadeIn();
            SkipCountdown();
            EndState = end;
            EndTimer = 2000;
            FrameInput escape;
            escape.escape = true;
            Effects effects = Frame(16, escape);
            EXPECT_EQ(effects.count(SoundReturn), c.leaves ? 1u : 0u) << c.mode << " " << end;
            EXPECT_EQ(PlayFade.phase, c.leaves ? 2 : 0) << c.mode << " " << end;
            EXPECT_FALSE(Paused) << c.mode << " " << end;
        }
    }
}

TEST_F(PlayRules, RotationReachingSixLevelsEndsTheGameInItsFrame) {
    InitPlay(PracticeGame);
    SkipFadeIn();
    // 50 at the root with 40 and 60 under it, and a chain 70-80-90 below 60:
    // five levels. A right rotation at the root raises 40 and sinks the chain
    // one level, no three alike anywhere.
    SetArrivals({{50, 0}, {40, 1}, {60, 2}, {70, 3}, {80, 0}, {90, 1}});
    AddBalls(6);
    ASSERT_EQ(TreeHeight(), 5);
    Settle();
    Effects effects = ClickAt(320, 30, 2);
    EXPECT_TRUE(effects.count(SoundRotate));
    EXPECT_TRUE(effects.count(SoundBomb));
    EXPECT_EQ(TreeHeight(), 6);
    EXPECT_EQ(EndState, GameOver);
    EXPECT_EQ(EndTimer, 2000 - 16) << "the game-over frame counts its time";
}

}  // namespace
