// The frame's place in a window of any size, and the mouse mapped back through it.
#include "kit/backend_sdl.h"

#include <cstdint>

#include "kit/kit.h"

namespace {
// Rounded-down quotient for a positive divisor.
int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}
}  // namespace

KitViewport KitFrameViewport(int windowWidth, int windowHeight) {
    if (windowWidth <= 0 || windowHeight <= 0) return {0, 0, KitScreenWidth, KitScreenHeight};
    const int64_t w = windowWidth, h = windowHeight;
    KitViewport view;
    if (w * KitScreenHeight <= h * KitScreenWidth) {  // the width limits: bars above and below
        view.width = windowWidth;
        view.height = int(w * KitScreenHeight / KitScreenWidth);
    } else {                                         // the height limits: bars left and right
        view.height = windowHeight;
        view.width = int(h * KitScreenWidth / KitScreenHeight);
    }
    if (view.width < 1) view.width = 1;
    if (view.height < 1) view.height = 1;
    view.x = (windowWidth - view.width) / 2;
    view.y = (windowHeight - view.height) / 2;
    return view;
}

void KitWindowToFrame(const KitViewport& view, int windowX, int windowY, int* frameX, int* frameY) {
    *frameX = int(FloorDiv((int64_t(windowX) - view.x) * KitScreenWidth, view.width));
    *frameY = int(FloorDiv((int64_t(windowY) - view.y) * KitScreenHeight, view.height));
}
