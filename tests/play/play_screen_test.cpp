// The play screen: reference frames of its main states, and the fade's ends.
#include "common/reference_image.h"
#include "play_fixture.h"

namespace {

class PlayScreen : public PlayFixture {
protected:
    // Calls the balls in one by one with Space (practice or normal game).
    void AddBalls(int count) {
        FrameInput space;
        space.space = true;
        for (int i = 0; i < count; i++) {
            Frame(16, space);
            Idle();
        }
    }

    void StartNormalGame() {
        InitPlay(NormalGame);
        SetArrivals(Arrivals());
        SkipFadeIn();
        SkipCountdown();
    }

    // A small tree that shows every colour, then a ball that completes a triple.
    static std::vector<std::pair<int, int>> Arrivals() {
        return {{50, 0}, {25, 1}, {75, 2}, {12, 3}, {37, 1}, {62, 0}, {87, 3}, {30, 1}, {40, 1}, {20, 2}, {90, 0}};
    }
};

TEST_F(PlayScreen, Countdown) {
    InitPlay(NormalGame);
    SetArrivals(Arrivals());
    SkipFadeIn();
    Frame(1250);  // 2749 ms left: the "2" with three quarters of the gauge
    ExpectFrameMatchesReference("play_countdown");
}

TEST_F(PlayScreen, RunningGameWithPreviewAndPopup) {
    StartNormalGame();
    AddBalls(8);
    // The ninth ball (40) completes the triple 30-37-40 of colour 1: the
    // subtree falls while its pop-up rises.
    AddBalls(1);
    Frame(120);
    ExpectFrameMatchesReference("play_running");
}

TEST_F(PlayScreen, PauseMenuHidesTheTree) {
    StartNormalGame();
    AddBalls(5);
    FrameInput escape;
    escape.escape = true;
    Frame(16, escape);
    ASSERT_TRUE(Paused);
    ExpectFrameMatchesReference("play_paused");
}

TEST_F(PlayScreen, GameOverDrawsEveryBallGrey) {
    InitPlay(NormalGame);
    SetArrivals({{10, 0}, {20, 1}, {30, 2}, {40, 3}, {50, 0}, {60, 1}});
    SkipFadeIn();
    SkipCountdown();
    AddBalls(6);
    ASSERT_EQ(EndState, GameOver);
    Frame(300);
    ExpectFrameMatchesReference("play_game_over");
}

TEST_F(PlayScreen, ClearKeepsTheColours) {
    StartNormalGame();
    AddBalls(7);
    BallsAdded = 99;
    Frame(2000);  // the 100th ball: BallPool[99]
    Frame(4999);
    Frame(1);  // the last wait runs out
    ASSERT_EQ(EndState, GameCleared);
    ASSERT_EQ(PlayFade.phase, 0);
    Frame(300);
    ExpectFrameMatchesReference("play_clear");
}

TEST_F(PlayScreen, FadeOutEndsOnABlackFrame) {
    InitPlay(PracticeGame);
    SkipFadeIn();
    FrameInput escape;
    escape.escape = true;
    Frame(16, escape);
    Frame(1000);  // the timer stands at 1000: still fading, drawn at brightness 0
    for (int i = 0; i < 640 * 480; i++) ASSERT_EQ(KitFramePixels()[i] & 0xFFFFFF, 0u) << i;
    // Full brightness is back for whatever draws next.
    DrawImage(0, 0, BackImage, 0);
    EXPECT_NE(KitFramePixels()[0] & 0xFFFFFF, 0u);
}

TEST_F(PlayScreen, PracticeShowsThePreviewDuringItsFadeIn) {
    InitPlay(PracticeGame);
    SetArrivals({{50, 2}});
    Frame(1000);  // fading in at full brightness at its last moment
    ExpectFrameMatchesReference("play_practice_fade_in");
}

}  // namespace
