#include "menus/title.h"

#include "kit/kit.h"
#include "menus/menu_buttons.h"
#include "screens/result.h"
#include "shell/common_images.h"
#include "shell/input.h"
#include "shell/scene.h"
#include "shell/sound_bank.h"
#include "shell/fade.h"

int TitleImage = -1;
FadePhase TitleFade = {0, 0};
int TitleChoice = SceneTitle;
int IdleTimer = 0;

namespace {

struct TitleButton {
    int left, top;
    const char* caption;
    int scene;
};

// In drawing order; the hit boxes do not overlap. Captions centred on the
// button's middle (left + 75, top + 20).
const TitleButton TitleButtons[] = {
    {50, 300, "\x83\x58\x83\x5e\x81\x5b\x83\x67", ScenePlaySetupNormal},                    // スタート
    {245, 300, "\x97\xfb\x8f\x4b\x83\x58\x83\x5e\x81\x5b\x83\x67", ScenePlaySetupPractice},  // 練習スタート
    {440, 300, "\x83\x8b\x81\x5b\x83\x8b\x90\xe0\x96\xbe", ScenePlaySetupTutorial},         // ルール説明
    {50, 380, "\x83\x89\x83\x93\x83\x4c\x83\x93\x83\x4f", SceneRankingSetup},               // ランキング
    {245, 380, "\x82\xa8\x82\xdc\x82\xaf", SceneBonusSetup},                                // おまけ
    {440, 380, "\x8f\x49\x97\xb9", SceneQuit},                                              // 終了
};

// "TIPS:あと%2d秒でデモプレイが始まります。"
const char IdleHintFormat[] =
    "TIPS:\x82\xa0\x82\xc6" "%2d" "\x95\x62\x82\xc5\x83\x66\x83\x82\x83\x76\x83\x8c\x83\x43\x82\xaa"
    "\x8e\x6e\x82\xdc\x82\xe8\x82\xdc\x82\xb7\x81\x42";

void StartLeaving(int scene) {
    TitleChoice = scene;
    FromResult = false;
    TitleFade.timer = 0;
    TitleFade.phase = 2;
}

}  // namespace

void LoadTitleImage() { TitleImage = LoadImageFile("data/image/title.png", 0); }

void InitTitle() {
    TitleFade.timer = 0;
    TitleFade.phase = 1;
    TitleChoice = SceneTitle;
}

void UpdateTitle(int elapsed) {
    if (TitleFade.phase != 0) {
        TitleFade.timer = AdvanceMenuTimer(TitleFade.timer, elapsed);
        if (TitleFade.timer >= MenuFadeDuration) {
            TitleFade.timer = MenuFadeDuration;
            if (TitleFade.phase == 2) {
                SetScene(TitleChoice);
            } else {
                TitleFade.phase = 0;
                IdleTimer = 0;
            }
        }
        return;
    }
    IdleTimer = AdvanceMenuTimer(IdleTimer, elapsed);
    TitleChoice = SceneTitle;
    if (GetLeftButtonCount() == 1) {
        int x = GetMouseX();
        int y = GetMouseY();
        for (const TitleButton& button : TitleButtons) {
            if (InMenuButton(x, y, button.left, button.top)) {
                StartLeaving(button.scene);
                RequestSoundEffect(SoundButtonPress);
                return;
            }
        }
        // A missed click only skips this frame's look at the idle limit.
        return;
    }
    if (IdleTimer >= TitleIdleLimit) StartLeaving(ScenePlaySetupDemo);  // silently
}

void DrawTitle() {
    SetFadeBrightness(TitleFade.phase, TitleFade.timer, MenuFadeDuration);
    DrawImage(0, 0, BackImage, 0);
    DrawImage(70, 50, TitleImage, 1);
    if (TitleFade.phase == 1) {
        // The buttons and the hint appear only once the fade-in is over.
        SetBrightness(255, 255, 255);
        return;
    }
    for (const TitleButton& button : TitleButtons) {
        DrawMenuButton(button.left, button.top, button.left + 75, button.top + 20, button.caption,
                       TitleChoice == button.scene);
    }
    if (TitleFade.phase == 0) {
        // Past the limit (a missed click delays the demo by a frame) the
        // count may read 1 or less; it is drawn as it comes.
        DrawFormattedText(10, 470 - QueryFontSize(), PackColor(255, 255, 255), IdleHintFormat,
                          (TitleIdleLimit - IdleTimer) / 1000 + 1);
    }
    if (TitleFade.phase == 2) SetBrightness(255, 255, 255);
}
