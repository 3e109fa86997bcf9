/*
 * Judges which button cell a frame shows by drawing each cell alone on a cleared screen and
 * comparing one pixel of it with the same pixel of the live frame.
 */
#include "common/game/button_shown.h"

#include <algorithm>
#include <vector>

#include "kit/kit.h"
#include "kit/kit_headless.h"
#include "shell/common_images.h"

namespace {
constexpr int JudgeX = 6;
constexpr int JudgeY = 20;

uint32_t FramePixel(int x, int y) { return KitFramePixels()[y * KitScreenWidth + x] & 0xFFFFFFu; }
}  // namespace

uint32_t ButtonCellPixel(int cell, int brightness) {
    // The trial drawing overwrites the frame, so the whole buffer is copied first and copied back
    // at the end.
    std::vector<uint32_t> saved(KitFramePixels(), KitFramePixels() + KitScreenWidth * KitScreenHeight);
    ClearScreen(nullptr);
    SetBrightness(brightness, brightness, brightness);
    DrawImage(0, 0, ButtonImages[cell], 0);
    SetBrightness(255, 255, 255);
    uint32_t pixel = FramePixel(JudgeX, JudgeY);
    std::copy(saved.begin(), saved.end(), KitFramePixels());
    return pixel;
}

int ButtonShown(int left, int top, int brightness) {
    uint32_t seen = FramePixel(left + JudgeX, top + JudgeY);
    for (int cell = 0; cell < 2; cell++) {
        if (seen == ButtonCellPixel(cell, brightness)) return cell;
    }
    return -1;
}
