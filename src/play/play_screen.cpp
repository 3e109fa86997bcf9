// The play screen: everything DrawPlay paints, in its order.
#include <cstdio>
#include <cstring>

#include "kit/kit.h"
#include "play/ball_draw.h"
#include "play/ball_tree.h"
#include "play/demo.h"
#include "play/play_scene.h"
#include "play/tutorial.h"
#include "shell/common_images.h"
#include "shell/fade.h"

namespace {
// Image handles stay at -1 until LoadPlayImages fills them. CountImages holds one picture per
// countdown second, and BarImages holds the timer bar's back (0) and fill (1).
int CircleImage = -1;
int CountImages[4] = {-1, -1, -1, -1};
int PauseImage = -1;
int GameOverImage = -1;
int ClearImage = -1;
int BarImages[2] = {-1, -1};
int DemoPlayImage = -1;

// The fill's width is measured against BarWidth, and each bar picture is loaded at BarWidth by
// BarHeight.
constexpr int BarX = 34;
constexpr int BarY = 438;
constexpr int BarWidth = 573;
constexpr int BarHeight = 26;

const char ResumeCaption[] = "\x8d\xc4\x8a\x4a(Esc)";                  // 再開(Esc)
const char TitleCaption[] = "\x83\x5e\x83\x43\x83\x67\x83\x8b\x82\xd6";  // タイトルへ
// 練習モード：スペースキーで%s
const char PracticeHintFormat[] =
    "\x97\xfb\x8f\x4b\x83\x82\x81\x5b\x83\x68\x81\x46\x83\x58\x83\x79\x81\x5b\x83\x58\x83\x4c\x81\x5b\x82\xc5%s";
const char AddNextBallText[] = "\x8e\x9f\x82\xcc\x8b\xca\x82\xf0\x92\xc7\x89\xc1";  // 次の玉を追加
const char GameClearText[] = "\x83\x51\x81\x5b\x83\x80\x83\x4e\x83\x8a\x83\x41";    // ゲームクリア
const char PracticeLeaveText[] = "Esc\x83\x4c\x81\x5b\x82\xc5\x8f\x49\x97\xb9";       // Escキーで終了
const char TutorialLeaveText[] = "Esc\x82\xc5\x8f\x49\x97\xb9";                       // Escで終了
const char TutorialClickFormat[] = "\x8d\xb6\xb8\xd8\xaf\xb8\x82\xc5%s";               // 左ｸﾘｯｸで%s
const char ResumeText[] = "\x8d\xc4\x8a\x4a";                                         // 再開
const char HaltText[] = "\x88\xea\x8e\x9e\x92\xe2\x8e\x7e";                           // 一時停止
const char DemoLeaveText[] = "Esc\x82\xc5\x96\xdf\x82\xe8\x82\xdc\x82\xb7";           // Escで戻ります

// The measured width sets the left edge and the font size sets the top, so a caption 80 pixels
// wide at cx 195 starts at x 155.
void DrawCentredText(int cx, int cy, const char* text, unsigned int colour) {
    int width = MeasureText(text, static_cast<int>(std::strlen(text)), 0);
    DrawTextAt(cx - width / 2, cy - QueryFontSize() / 2, text, colour, 0);
}

// The buttons sit at x 120 and 370, y 180, and each caption is centred 75 pixels right of and 20
// below its button's corner.
void DrawPauseMenu() {
    DrawImage(160, 50, PauseImage, 1);
    DrawImage(120, 180, ButtonImages[0], 0);
    // The title button stays highlighted during the fade-out it started.
    DrawImage(370, 180, ButtonImages[PlayFade.phase == 2 ? 1 : 0], 0);
    unsigned int black = PackColor(0, 0, 0);
    DrawCentredText(195, 200, ResumeCaption, black);
    DrawCentredText(445, 200, TitleCaption, black);
}

void DrawTree() {
    // Passes 1 only once the game is over. BallsAdded indexes the next ball of the pool, so the
    // preview is drawn only while one is left.
    DrawBalls(EndState == GameOver ? 1 : 0);
    if (EndState == StillPlaying && BallsAdded <= BallCount - 1) DrawNextBallPreview(&BallPool[BallsAdded]);
    DrawScorePopups();
}

void DrawCountdown() {
    // Nothing is drawn during the fade-in. The picture comes from the whole seconds left, kept to
    // 0..3 by the mask, and the gauge comes from the remainder: Countdown 2500 shows picture 2 and
    // gauge 50.
    if (PlayFade.phase == 1) return;
    DrawImage(240, 48, CountImages[Countdown / 1000 & 3], 1);
    DrawPieGauge(320, 128, (Countdown % 1000) / 10.0, CircleImage);
}

// b defaults to 0 so that one-number formats can use the same call, and snprintf cuts the text at
// 31 characters.
void DrawNumber(int x, int y, const char* format, int a, int b = 0) {
    char text[32];
    std::snprintf(text, sizeof text, format, a, b);
    DrawDigits(x, y, text);
}

// The fill follows NextBallTimer against BallInterval, so 1000 of 2000 ms gives 286 of 573 pixels.
// A width under 1, which includes a zero or negative interval, leaves only the back, and anything
// past the end is held at BarWidth.
void DrawTimerBar() {
    DrawImage(BarX, BarY, BarImages[0], 1);
    // 64-bit: the product of a timer and the bar's width must not overflow.
    long long width = BallInterval > 0 ? static_cast<long long>(NextBallTimer) * BarWidth / BallInterval : 0;
    if (width >= 1) {
        if (width > BarWidth) width = BarWidth;
        DrawImagePart(BarX, BarY, 0, 0, static_cast<int>(width), BarHeight, BarImages[1], 1, 0);
    }
}
}  // namespace

void LoadPlayImages() {
    CircleImage = LoadImageFile("data/image/circle.png", 0);
    LoadDividedImage("data/image/count.png", 4, 4, 1, 160, 160, CountImages, 0);
    PauseImage = LoadImageFile("data/image/pause.png", 0);
    GameOverImage = LoadImageFile("data/image/gameover.png", 0);
    ClearImage = LoadImageFile("data/image/clear.png", 0);
    LoadDividedImage("data/image/bar.png", 2, 1, 2, BarWidth, BarHeight, BarImages, 0);
    DemoPlayImage = LoadImageFile("data/image/demoplay.png", 0);
}

void DrawPlay() {
    // The flag is taken first so that the fade's brightness is put back to full at the end only
    // when a fade was running.
    bool fading = PlayFade.phase != 0;
    SetFadeBrightness(PlayFade.phase, PlayFade.timer, PlayFadeDuration);
    unsigned int white = PackColor(255, 255, 255);
    unsigned int red = PackColor(255, 0, 0);

    DrawImage(0, 0, BackImage, 0);
    // The limit: the sixth level (y 280) lies below it.
    DrawLineSegment(0, 255, 640, 255, red, 1);
    DrawLineSegment(0, 256, 640, 256, red, 1);

    // Pause hides both the tree and the countdown, and the countdown stands in for the tree while
    // Countdown is above 0.
    if (Paused) {
        DrawPauseMenu();
    } else if (Countdown <= 0) {
        DrawTree();
    } else {
        DrawCountdown();
    }

    // Practice and tutorial games show no high score, and their leave texts take the corner it
    // would use.
    if (!PracticeMode && !TutorialMode) {
        DrawTextAt(20, 320, "HISCORE", white, 0);
        DrawNumber(30, 340, "%05d", HiScore);
    }
    DrawTextAt(20, 380, "SCORE", white, 0);
    DrawNumber(30, 400, "%05d", Score);
    if (!TutorialMode) {
        DrawTextAt(500, 380, "BALL", white, 0);
        DrawNumber(500, 400, "%03d/%03d", BallsAdded, 100);
    }

    // Practice games have no timer bar, and their hint and leave text disappear once EndState
    // leaves StillPlaying.
    if (PracticeMode) {
        if (EndState == StillPlaying) {
            DrawFormattedText(50, 440, white, PracticeHintFormat,
                              BallsAdded <= BallCount - 1 ? AddNextBallText : GameClearText);
            DrawTextAt(20, 320, PracticeLeaveText, white, 0);
        }
    } else {
        DrawTimerBar();
    }

    if (EndState == GameOver) DrawImage(50, 78, GameOverImage, 1);
    if (EndState == GameCleared) DrawImage(150, 68, ClearImage, 1);

    if (TutorialMode) {
        DrawTutorial();
        DrawTextAt(10, 320, TutorialLeaveText, white, 0);
        DrawFormattedText(10, 350, white, TutorialClickFormat, TutorialPaused ? ResumeText : HaltText);
    }
    if (DemoMode) {
        DrawDemoCursor();
        DrawImage(140, 320, DemoPlayImage, 1);
        int width = MeasureText(DemoLeaveText, static_cast<int>(std::strlen(DemoLeaveText)), 0);
        DrawTextAt(320 - width / 2, 400, DemoLeaveText, white, 0);
    }

    if (fading) SetBrightness(255, 255, 255);
}
