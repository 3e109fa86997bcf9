// The software frame buffer and clearing it.
#include <algorithm>
#include <cstdint>

#include "kit/draw_state.h"
#include "kit/kit.h"
#include "kit/kit_headless.h"

namespace kitdraw {
uint32_t Frame[FrameWidth * FrameHeight];
}

using namespace kitdraw;

uint32_t* KitFramePixels() {
    return Frame;
}

// Black over the whole frame, or over [left, right) x [top, bottom) clipped to it.
int ClearScreen(const KitRect* area) {
    if (area == nullptr) {
        std::fill(Frame, Frame + FrameWidth * FrameHeight, 0u);
        return 0;
    }
    int64_t x = area->left, w = int64_t(area->right) - area->left;
    int64_t y = area->top, h = int64_t(area->bottom) - area->top;
    if (!ClipSpan(x, w, FrameWidth) || !ClipSpan(y, h, FrameHeight)) return 0;
    for (int64_t row = y; row < y + h; row++) {
        std::fill(Frame + row * FrameWidth + x, Frame + row * FrameWidth + x + w, 0u);
    }
    return 0;
}
