// The result scene's pictures and its drawing.
#include <cstdio>

#include "kit/kit.h"
#include "screens/result.h"
#include "screens/screen_text.h"
#include "shell/common_images.h"
#include "shell/fade.h"

namespace {
int KeyboardImages[2] = {-1, -1};  // side button: normal, highlighted
int KeyImage = -1;
int ResultImage = -1;

void DrawRankAndName(int x0, unsigned int white) {
    const int fs = QueryFontSize();
    DrawFormattedText(x0, 110, white, RankInFormat, ResultRank + 1);
    DrawTextAt(x0, 150, EnterNameText, white, 0);
    DrawRectangle(x0 - 36, 184, x0 + 232, 196 + fs, white, 0);
    char name[NameTextSize];
    NameCodesToText(name, sizeof name, NameCodes, NameMaxLength);
    DrawTextAt(x0 - 30, 190, name, white, 0);
    // An underline where the next character goes, in the first half of the
    // blink cycle, while there is room for one.
    if (CaretTimer < CaretCycle / 2 && NameLength < NameMaxLength) {
        int cx = x0 - 30 + TextWidth(name) + 3;
        DrawLineSegment(cx, 190 + fs, cx + fs, 190 + fs, white, 1);
        DrawLineSegment(cx, 191 + fs, cx + fs, 191 + fs, white, 1);
    }
}

void DrawKeyboard(unsigned int black) {
    for (int row = 0; row < KeyboardRows; row++) {
        for (int column = 0; column < KeyboardColumns; column++) {
            const char* text = NameCharacters[KeyboardLayout[KeyboardPage][row][column]];
            if (text == nullptr) {
                continue;
            }
            int x = 15 + 40 * column;
            int y = 225 + 40 * row;
            DrawImage(x, y, KeyImage, 0);
            DrawCentredText(x + 20, y + 20, text, black);
        }
    }
    for (int i = 0; i < KeyboardButtonCount; i++) {
        // The confirm button stays lit through the fade-out it started.
        bool lit = i == KeyboardPage || (i == KeyboardButtonCount - 1 && ResultFade.phase == 2);
        DrawImage(540, 225 + 40 * i, KeyboardImages[lit ? 1 : 0], 0);
        DrawCentredText(580, 245 + 40 * i, KeyboardButtonCaptions[i], black);
    }
}

void DrawNotPlaced(int x0, unsigned int white, unsigned int black) {
    DrawTextAt(x0, 110, NotPlacedText, white, 0);
    const char* captions[3] = {RetryCaption, RankingCaption, ToTitleCaption};
    for (int k = 0; k < 3; k++) {
        int y = 225 + 60 * k;
        bool lit = ResultFade.phase == 2 && ResultChoice == k;
        DrawImage(245, y, ButtonImages[lit ? 1 : 0], 0);
        DrawCentredText(320, y + 20, captions[k], black);
    }
}
}  // namespace

void LoadResultImages() {
    LoadDividedImage("data/image/bigkbd.png", 2, 1, 2, 80, 40, KeyboardImages, 0);
    KeyImage = LoadImageFile("data/image/smallkbd.png", 0);
    ResultImage = LoadImageFile("data/image/result.png", 0);
}

void DrawResult() {
    const unsigned int white = PackColor(255, 255, 255);
    const unsigned int black = PackColor(0, 0, 0);
    SetFadeBrightness(ResultFade.phase, ResultFade.timer, ResultFadeDuration);
    DrawImage(0, 0, BackImage, 0);
    DrawImage(220, 0, ResultImage, 1);

    // One left edge for every line, from the width of the rank line (with 11
    // when the score is not placed, a line that is never drawn).
    const int x0 = 320 - MeasureFormattedText(RankInFormat, ResultRank + 1) / 2;
    const int fs = QueryFontSize();
    DrawTextAt(x0, 70, ThisScoreText, white, 0);
    char score[16];
    std::snprintf(score, sizeof score, "%05d", ResultScore);
    DrawDigits(x0 + TextWidth(ThisScoreText), 55 + fs / 2, score);

    if (ResultFade.phase != 1) {
        if (ResultRank == ResultNotPlaced) {
            DrawNotPlaced(x0, white, black);
        } else {
            DrawRankAndName(x0, white);
            DrawKeyboard(black);
        }
    }
    if (ResultFade.phase != 0) {
        SetBrightness(255, 255, 255);
    }
}
