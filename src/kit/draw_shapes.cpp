// Lines and boxes in one colour, under the draw brightness and blend.
//
// A line covers the pixels of the midpoint (Bresenham) rule from its first
// point towards its second, the second point itself excluded, as Direct3D draws
// lines: (0, 255) to (640, 255) covers x 0..639. Along the major axis step k
// (0 <= k < n, n = max(|dx|, |dy|)) the minor coordinate is the start's plus
// floor((2 * k * d + n) / (2 * n)) with d the signed minor difference, i.e. the
// exact position rounded, halves rounding up. A line from a point to itself
// draws nothing. Only the steps that fall on the screen are visited, so any int
// end points are cheap and safe.
//
// A box covers [x1, x2) x [y1, y2) (corners given in either order); its outline
// is the border of that area, one pixel wide.
#include <cstdint>

#include "kit/draw_spans.h"
#include "kit/draw_state.h"
#include "kit/kit.h"

using namespace kitdraw;

namespace {

// Rounded-down quotient for a positive divisor.
__int128 FloorDiv(__int128 a, __int128 b) {
    __int128 q = a / b;
    if ((a % b != 0) && (a < 0)) q -= 1;
    return q;
}

void FillArea(int64_t x, int64_t y, int64_t w, int64_t h, uint32_t colour, uint32_t alpha) {
    if (!ClipSpan(x, w, FrameWidth) || !ClipSpan(y, h, FrameHeight)) return;
    uint32_t* const frame = DrawFrame();
    for (int64_t row = y; row < y + h; row++) {
        FillSpan(frame + row * FrameWidth + x, int(w), colour, alpha);
    }
}

}  // namespace

// The game draws 1-pixel lines only; the thickness is not used.
int DrawLineSegment(int x1, int y1, int x2, int y2, unsigned int color, int /*thickness*/) {
    const uint32_t colour = Shade(color);
    const uint32_t alpha = BlendAlpha(255);
    const int64_t dx = int64_t(x2) - x1, dy = int64_t(y2) - y1;
    const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const bool xMajor = adx >= ady;
    const int64_t n = xMajor ? adx : ady;
    if (n == 0 || alpha == 0) return 0;
    const int64_t majorStart = xMajor ? x1 : y1, minorStart = xMajor ? y1 : x1;
    const int64_t majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int64_t minorDelta = xMajor ? dy : dx;
    const int64_t majorLimit = xMajor ? FrameWidth : FrameHeight;
    const int64_t minorLimit = xMajor ? FrameHeight : FrameWidth;

    // Steps k whose major coordinate majorStart + majorStep * k lies within the
    // screen, intersected with 0 <= k < n.
    int64_t k0, k1;
    if (majorStep > 0) {
        k0 = -majorStart;
        k1 = majorLimit - majorStart;
    } else {
        k0 = majorStart - (majorLimit - 1);
        k1 = majorStart + 1;
    }
    if (k0 < 0) k0 = 0;
    if (k1 > n) k1 = n;
    uint32_t* const frame = DrawFrame();
    for (int64_t k = k0; k < k1; k++) {
        const int64_t major = majorStart + majorStep * k;
        const int64_t minor =
            minorStart + int64_t(FloorDiv(__int128(2) * k * minorDelta + n, __int128(2) * n));
        if (minor >= 0 && minor < minorLimit) {
            const int64_t px = xMajor ? major : minor, py = xMajor ? minor : major;
            PutPixel(frame + py * FrameWidth + px, colour, alpha);
        }
    }
    return 0;
}

int DrawRectangle(int x1, int y1, int x2, int y2, unsigned int color, int fill) {
    const uint32_t colour = Shade(color);
    const uint32_t alpha = BlendAlpha(255);
    int64_t left = x1, right = x2, top = y1, bottom = y2;
    if (left > right) { int64_t t = left; left = right; right = t; }
    if (top > bottom) { int64_t t = top; top = bottom; bottom = t; }
    const int64_t w = right - left, h = bottom - top;
    if (w <= 0 || h <= 0 || alpha == 0) return 0;
    if (fill || w <= 2 || h <= 2) {
        FillArea(left, top, w, h, colour, alpha);
        return 0;
    }
    // Outline: top and bottom rows whole, the sides between them, so that no
    // pixel is blended twice.
    FillArea(left, top, w, 1, colour, alpha);
    FillArea(left, bottom - 1, w, 1, colour, alpha);
    FillArea(left, top + 1, 1, h - 2, colour, alpha);
    FillArea(right - 1, top + 1, 1, h - 2, colour, alpha);
    return 0;
}
