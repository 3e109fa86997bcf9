// The play screen: reference frames of its main states, and the fade's ends.
#include <string>
#include <vector>

#include "common/reference_image.h"
#include "common/sjis.h"
#include "play_fixture.h"

namespace {

class PlayScreen : public PlayFixture {
protected:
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

// A rectangle of the frame: the part of the screen a case looks at.
struct Box {
    int x, y, w, h;
};

std::vector<uint32_t> Pixels(const Box& box) {
    std::vector<uint32_t> pixels;
    for (int y = box.y; y < box.y + box.h; y++) {
        for (int x = box.x; x < box.x + box.w; x++) {
            if (x >= 0 && x < 640 && y >= 0 && y < 480) pixels.push_back(KitFramePixels()[y * 640 + x] & 0xFFFFFF);
        }
    }
    return pixels;
}

// The play screen of the given state, as the box shows it.
std::vector<uint32_t> DrawnPlay(const Box& box) {
    ClearScreen(nullptr);
    DrawPlay();
    return Pixels(box);
}

// The mode's scene with its fade over and nothing pressed: the state each case
// then adjusts.
void SetUpStill(int mode) {
    InitPlay(mode);
    PlayFade.phase = 0;
}

enum Anchor { TopLeft, Centred, CentredX };

struct TextCase {
    const char* what;
    int mode;
    void (*adjust)();
    const char* utf8;  // null: the box shows the background only
    Anchor anchor;
    int x, y;
    bool black;
    int button;        // the button cell under the text, or -1
    int buttonX, buttonY;
    Box box;           // for the background-only cases
};

void NoChange() {}
void AllBallsIn() { BallsAdded = 100; }
void PracticeOver() { EndState = GameOver; }
void TutorialHalted() { TutorialPaused = true; }
void MenuOpen() { Paused = true; }
void MenuLeaving() {
    Paused = true;
    QuitToTitle = true;
    PlayFade.phase = 2;  // at its first moment, still at full brightness
    PlayFade.timer = 0;
}

// Every text of the play screen, byte for byte as the code page 932 form of its
// Japanese, in its place and colour; and the places where a mode shows nothing.
TEST_F(PlayScreen, TextsStandInTheirPlaces) {
    const TextCase cases[] = {
        {"hiscore", NormalGame, NoChange, "HISCORE", TopLeft, 20, 320, false, -1, 0, 0, {}},
        {"score", NormalGame, NoChange, "SCORE", TopLeft, 20, 380, false, -1, 0, 0, {}},
        {"ball", NormalGame, NoChange, "BALL", TopLeft, 500, 380, false, -1, 0, 0, {}},
        {"demo hiscore", DemoGame, NoChange, "HISCORE", TopLeft, 20, 320, false, -1, 0, 0, {}},
        {"practice leave", PracticeGame, NoChange, "Escキーで終了", TopLeft, 20, 320, false, -1, 0, 0, {}},
        {"practice hint", PracticeGame, NoChange, "練習モード：スペースキーで次の玉を追加", TopLeft, 50, 440, false, -1, 0,
         0, {}},
        {"practice hint, all in", PracticeGame, AllBallsIn, "練習モード：スペースキーでゲームクリア", TopLeft, 50, 440,
         false, -1, 0, 0, {}},
        {"practice over: no hint", PracticeGame, PracticeOver, nullptr, TopLeft, 0, 0, false, -1, 0, 0,
         {0, 436, 640, 44}},
        {"tutorial leave", TutorialGame, NoChange, "Escで終了", TopLeft, 10, 320, false, -1, 0, 0, {}},
        {"tutorial halt", TutorialGame, NoChange, "左ｸﾘｯｸで一時停止", TopLeft, 10, 350, false, -1, 0, 0, {}},
        {"tutorial resume", TutorialGame, TutorialHalted, "左ｸﾘｯｸで再開", TopLeft, 10, 350, false, -1, 0, 0, {}},
        // Left of x 540, where the tutorial's mouse picture stands.
        {"tutorial: no ball count", TutorialGame, NoChange, nullptr, TopLeft, 0, 0, false, -1, 0, 0,
         {500, 380, 40, 50}},
        {"demo leave", DemoGame, NoChange, "Escで戻ります", CentredX, 320, 400, false, -1, 0, 0, {}},
        {"resume caption", NormalGame, MenuOpen, "再開(Esc)", Centred, 195, 200, true, 0, 120, 180, {}},
        {"title caption", NormalGame, MenuOpen, "タイトルへ", Centred, 445, 200, true, 0, 370, 180, {}},
        {"title caption, leaving", NormalGame, MenuLeaving, "タイトルへ", Centred, 445, 200, true, 1, 370, 180, {}},
        {"resume caption, leaving", NormalGame, MenuLeaving, "再開(Esc)", Centred, 195, 200, true, 0, 120, 180, {}},
    };
    for (const TextCase& c : cases) {
        SetUpStill(c.mode);
        c.adjust();
        std::string text = c.utf8 ? Cp932(c.utf8) : std::string();
        ASSERT_TRUE(c.utf8 == nullptr || !text.empty()) << c.what;
        Box box = c.box;
        if (c.utf8) {
            int w = MeasureText(text.c_str(), static_cast<int>(text.size()), 0);
            int h = QueryFontSize();
            box = {c.x, c.y, w, h};
            if (c.anchor != TopLeft) box.x = c.x - w / 2;
            if (c.anchor == Centred) box.y = c.y - h / 2;
        }
        std::vector<uint32_t> drawn = DrawnPlay(box);

        ClearScreen(nullptr);
        DrawImage(0, 0, BackImage, 0);
        if (c.button >= 0) DrawImage(c.buttonX, c.buttonY, ButtonImages[c.button], 0);
        std::vector<uint32_t> under = Pixels(box);
        if (c.utf8) DrawTextAt(box.x, box.y, text.c_str(), c.black ? PackColor(0, 0, 0) : PackColor(255, 255, 255), 0);
        EXPECT_TRUE(drawn == Pixels(box)) << c.what;
        if (c.utf8) {
            EXPECT_FALSE(under == Pixels(box)) << c.what << ": the text must show";
        }
    }
}

// Digit texts: five digits with leading zeros, all digits beyond 99999, and the
// ball count against 100.
TEST_F(PlayScreen, NumbersAreDrawnWithTheirPadding) {
    struct Case {
        int mode;
        int score, hiScore, balls;
        const char* text;
        int x, y;
    };
    const Case cases[] = {
        {NormalGame, 123, 0, 0, "00123", 30, 400},
        {NormalGame, 123456, 0, 0, "123456", 30, 400},
        {NormalGame, 0, 7, 0, "00007", 30, 340},
        {DemoGame, 0, 98765, 0, "98765", 30, 340},
        {NormalGame, 0, 0, 42, "042/100", 500, 400},
        {PracticeGame, 0, 0, 100, "100/100", 500, 400},
    };
    for (const Case& c : cases) {
        SetUpStill(c.mode);
        Score = c.score;
        HiScore = c.hiScore;
        BallsAdded = c.balls;
        Box box{c.x, c.y, 15 * static_cast<int>(std::string(c.text).size()), 30};
        std::vector<uint32_t> drawn = DrawnPlay(box);
        ClearScreen(nullptr);
        DrawDigits(c.x, c.y, c.text);
        EXPECT_TRUE(drawn == Pixels(box)) << c.text;
    }
}

// The countdown's cell and pie gauge at the edges of its seconds, and nothing
// of it while the scene fades in.
TEST_F(PlayScreen, CountdownCellAndGaugeAtTheEdgesOfItsSeconds) {
    int cells[4] = {-1, -1, -1, -1};
    LoadDividedImage("data/image/count.png", 4, 4, 1, 160, 160, cells, 0);
    int circle = LoadImageFile("data/image/circle.png", 0);
    ASSERT_NE(cells[3], -1);
    ASSERT_NE(circle, -1);
    const Box box{200, 20, 240, 220};  // the cell at (240, 48) and the gauge around (320, 128)
    auto expected = [&](int cell, double percent) {
        ClearScreen(nullptr);
        DrawImage(0, 0, BackImage, 0);
        if (cell >= 0) DrawImage(240, 48, cells[cell], 1);
        if (percent > 0) DrawPieGauge(320, 128, percent, circle);
        return Pixels(box);
    };

    ASSERT_FALSE(expected(-1, 0) == expected(3, 99.9));
    ASSERT_FALSE(expected(3, 99.9) == expected(3, 0));
    // The normal game (the demo's cursor would stand in the box).
    InitPlay(NormalGame);
    Frame(1000);  // still fading in, at full brightness
    EXPECT_TRUE(Pixels(box) == expected(-1, 0)) << "nothing while fading in";
    Frame(1);  // ends the fade-in; the countdown still stands at 3999
    EXPECT_TRUE(Pixels(box) == expected(3, 99.9)) << "cell 3 at once";

    struct Case {
        int countdown;
        int cell;
        double percent;
    };
    const Case cases[] = {{3000, 3, 0}, {2999, 2, 99.9}, {1000, 1, 0}, {999, 0, 99.9}, {500, 0, 50}, {1, 0, 0.1}};
    for (const Case& c : cases) {
        SetUpStill(NormalGame);
        Countdown = c.countdown;
        std::vector<uint32_t> drawn = DrawnPlay(box);
        EXPECT_TRUE(drawn == expected(c.cell, c.percent)) << c.countdown;
    }
}

}  // namespace
