// The software frame buffer, where it lives, and clearing it.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "kit/draw_state.h"
#include "kit/kit.h"
#include "kit/kit_headless.h"

namespace kitdraw {

namespace {
uint32_t OwnFrame[FrameWidth * FrameHeight];
}  // namespace

uint32_t* Frame = OwnFrame;
bool FrameClearPending = false;

void SettleFrameClear() {
    FrameClearPending = false;
    std::fill(Frame, Frame + FrameWidth * FrameHeight, 0u);
}

void UseFrameMemory(uint32_t* pixels) {
    uint32_t* next = pixels != nullptr ? pixels : OwnFrame;
    if (next == Frame) return;
    std::memcpy(next, Frame, sizeof(uint32_t) * FrameWidth * FrameHeight);
    Frame = next;
}

}  // namespace kitdraw

using namespace kitdraw;

uint32_t* KitFramePixels() {
    return DrawFrame();
}

// Black over the whole frame, or over [left, right) x [top, bottom) clipped to it.
int ClearScreen(const KitRect* area) {
    if (area == nullptr) {
        FrameClearPending = true;
        return 0;
    }
    int64_t x = area->left, w = int64_t(area->right) - area->left;
    int64_t y = area->top, h = int64_t(area->bottom) - area->top;
    if (!ClipSpan(x, w, FrameWidth) || !ClipSpan(y, h, FrameHeight)) return 0;
    uint32_t* const frame = DrawFrame();
    for (int64_t row = y; row < y + h; row++) {
        std::fill(frame + row * FrameWidth + x, frame + row * FrameWidth + x + w, 0u);
    }
    return 0;
}
