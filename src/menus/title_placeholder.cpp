// A stand-in title until the menu is built: the background and three buttons,
// start (normal game), practice and quit.
#include <cstring>

#include "kit/kit.h"
#include "menus/title.h"
#include "shell/common_images.h"
#include "shell/input.h"
#include "shell/scene.h"
#include "shell/sound_bank.h"

namespace {
// One button of the title: its top-left corner (x, y) of a 150 by 40 box, the caption centred in
// that box, and the scene that a click inside it switches to.
struct StandInButton {
    int x, y;
    const char* caption;
    int scene;
};

// The rows start 60 pixels apart and each box is 40 tall, so no two boxes overlap and a click can
// hit at most one button.
const StandInButton Buttons[] = {
    {245, 240, "\x83\x58\x83\x5e\x81\x5b\x83\x67", ScenePlaySetupNormal},  // スタート
    {245, 300, "\x97\xfb\x8f\x4b", ScenePlaySetupPractice},               // 練習
    {245, 360, "\x8f\x49\x97\xb9", SceneQuit},                             // 終了
};
}  // namespace

void LoadTitleImage() {}
void InitTitle() {}

// Acts only when GetLeftButtonCount() returns exactly 1. The hit test includes the box's edges, so
// x = 395 (245 + 150) still hits a button.
void UpdateTitle(int) {
    if (GetLeftButtonCount() != 1) return;
    int x = GetMouseX();
    int y = GetMouseY();
    for (const StandInButton& button : Buttons) {
        if (x >= button.x && x <= button.x + 150 && y >= button.y && y <= button.y + 40) {
            RequestSoundEffect(SoundButtonPress);
            SetScene(button.scene);
            return;
        }
    }
}

// The caption is centred on the box's middle (x + 75, y + 20). For example, a caption 60 wide is
// drawn from x = 245 + 75 - 30 = 290.
void DrawTitle() {
    DrawImage(0, 0, BackImage, 0);
    unsigned int black = PackColor(0, 0, 0);
    for (const StandInButton& button : Buttons) {
        DrawImage(button.x, button.y, ButtonImages[0], 0);
        int width = MeasureText(button.caption, static_cast<int>(std::strlen(button.caption)), 0);
        DrawTextAt(button.x + 75 - width / 2, button.y + 20 - QueryFontSize() / 2, button.caption, black, 0);
    }
}
