// A stand-in title until the menu is built: the background, and a click quits.
#include "kit/kit.h"
#include "menus/title.h"
#include "shell/common_images.h"
#include "shell/input.h"
#include "shell/scene.h"

void LoadTitleImage() {}
void InitTitle() {}

void UpdateTitle(int) {
    if (GetLeftButtonCount() == 1) SetScene(SceneQuit);
}

void DrawTitle() { DrawImage(0, 0, BackImage, 0); }
