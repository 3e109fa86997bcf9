// The ranking screen: set-up, fades, its buttons and its drawing.
#include <cstdio>

#include "kit/kit.h"
#include "play/lerp.h"
#include "screens/name_codes.h"
#include "screens/ranking_screen.h"
#include "screens/result.h"
#include "screens/screen_text.h"
#include "shell/common_images.h"
#include "shell/input.h"
#include "shell/scene.h"
#include "shell/sound_bank.h"
#include "store/ranking.h"
#include "store/ranking_text.h"
#include "shell/fade.h"

FadePhase RankingFade;
int RankingFadeDuration = RankingFadeInDuration;
bool RankingChoice = false;

namespace {
int RankingImage = -1;

// The buttons along the bottom: retry and title when opened from the result
// scene, the title alone otherwise. Each answers one pixel beyond its picture.
constexpr int ButtonTop = 435;
constexpr int RetryLeft = 140;
constexpr int TitleLeftBeside = 350;
constexpr int TitleLeftAlone = 245;

bool HitButton(int left, int x, int y) {
    return x >= left && x <= left + 150 && y >= ButtonTop && y <= ButtonTop + 40;
}

void StartFadeOut(bool retry) {
    RequestSoundEffect(SoundButtonPress);
    RankingFade.timer = 0;
    RankingFadeDuration = RankingFadeOutDuration;
    RankingFade.phase = 2;
    RankingChoice = retry;
}

void DrawHeadings(unsigned int white) {
    DrawTextAt(5, 58, "RANK", white, 0);
    const char* headings[4] = {"SCORE", "NAME", "DATE", "TIME"};
    const int centres[4] = {90, 260, 452, 575};
    for (int k = 0; k < 4; k++) {
        DrawTextAt(centres[k] - TextWidth(headings[k]) / 2, 58, headings[k], white, 0);
    }
    const int lines[4] = {47, 127, 387, 512};
    for (int x : lines) {
        DrawLineSegment(x, 55, x, 430, white, 1);
    }
}

// Row i (1 to 10) of the table. Its fields come from ranking.dat and may hold
// anything a forged file puts there; the formatters bound every one of them.
void DrawRow(int i, const RankingEntry& entry, unsigned int white) {
    const int y = 80 + 35 * (i - 1);
    char text[RankingFieldTextSize];
    std::snprintf(text, sizeof text, "%02d", i);
    DrawDigits(10, y, text);
    FormatRankingScore(text, sizeof text, &entry);
    DrawDigits(50, y, text);
    char name[NameTextSize];
    NameCodesToText(name, sizeof name, entry.name, RankingNameLength);
    DrawTextAt(130, y + 15 - QueryFontSize() / 2, name, white, 0);
    FormatRankingDate(text, sizeof text, &entry);
    DrawDigits(390, y, text);
    FormatRankingTime(text, sizeof text, &entry);
    DrawDigits(515, y, text);
    DrawLineSegment(5, y - 3, 635, y - 3, white, 1);
}

void DrawButton(int left, const char* caption, bool lit) {
    DrawImage(left, ButtonTop, ButtonImages[lit ? 1 : 0], 0);
    DrawCentredText(left + 75, ButtonTop + 20, caption, PackColor(0, 0, 0));
}
}  // namespace

int RankingRowAlpha(int row, int t, int d) {
    return Lerp(0, 255, t - d * row / 11, 2 * d / 11);
}

void LoadRankingImage() {
    RankingImage = LoadImageFile("data/image/ranking.png", 0);
}

void InitRankingScreen() {
    LoadRanking();
    RankingFade.phase = 1;
    RankingFade.timer = 0;
    RankingFadeDuration = RankingFadeInDuration;
    RankingChoice = false;
}

void UpdateRankingScreen(int elapsed) {
    if (RankingFade.phase != 0) {
        // The fade ends when its timer reaches the duration (written so that
        // no sum can overflow); that frame takes no click either.
        if (elapsed < RankingFadeDuration - RankingFade.timer) {
            RankingFade.timer += elapsed;
            return;
        }
        RankingFade.timer = RankingFadeDuration;
        if (RankingFade.phase == 2) {
            SetScene(RankingChoice ? ScenePlaySetupNormal : SceneTitleSetup);
        } else {
            RankingFade.phase = 0;
        }
        return;
    }
    if (GetLeftButtonCount() != 1) {
        return;
    }
    const int x = GetMouseX();
    const int y = GetMouseY();
    if (FromResult) {
        if (HitButton(RetryLeft, x, y)) {
            StartFadeOut(true);
        } else if (HitButton(TitleLeftBeside, x, y)) {
            StartFadeOut(false);
        }
    } else if (HitButton(TitleLeftAlone, x, y)) {
        StartFadeOut(false);
    }
}

void DrawRankingScreen() {
    const unsigned int white = PackColor(255, 255, 255);
    const int d = RankingFadeDuration;
    const bool fadingIn = RankingFade.phase == 1;
    // The brightness is full at 2/11 of the fade-in; the fade-out takes all of it.
    SetFadeBrightness(RankingFade.phase, RankingFade.timer, fadingIn ? 2 * d / 11 : d);
    DrawImage(0, 0, BackImage, 0);
    DrawImage(200, 0, RankingImage, 1);
    DrawHeadings(white);
    for (int i = 1; i <= RankingRowCount; i++) {
        if (fadingIn) {
            SetBlend(1, RankingRowAlpha(i, RankingFade.timer, d));
        }
        DrawRow(i, RankingData.entries[i - 1], white);
        if (fadingIn) {
            SetBlend(0, 0);
        }
    }
    if (!fadingIn) {
        const bool leaving = RankingFade.phase == 2;
        if (FromResult) {
            DrawButton(RetryLeft, RetryCaption, leaving && RankingChoice);
            DrawButton(TitleLeftBeside, ToTitleCaption, leaving && !RankingChoice);
        } else {
            DrawButton(TitleLeftAlone, ToTitleCaption, leaving);
        }
    }
    if (RankingFade.phase != 0) {
        SetBrightness(255, 255, 255);
    }
}
