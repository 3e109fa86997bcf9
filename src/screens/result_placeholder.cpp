// A stand-in for the result scene until it is built: the finished game's score
// on the background; a click goes back to the title.
#include <cstdio>

#include "kit/kit.h"
#include "play/play_scene.h"
#include "screens/result.h"
#include "shell/common_images.h"
#include "shell/input.h"
#include "shell/scene.h"

void LoadResultImages() {}
void InitResult() {}

void UpdateResult(int) {
    if (GetLeftButtonCount() == 1) SetScene(SceneTitleSetup);
}

void DrawResult() {
    DrawImage(0, 0, BackImage, 0);
    DrawTextAt(280, 200, "RESULT", PackColor(255, 255, 255), 0);
    char score[16];
    std::snprintf(score, sizeof score, "%05d", ResultScore);
    DrawDigits(283, 230, score);
}
