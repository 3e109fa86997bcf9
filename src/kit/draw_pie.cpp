// The pie gauge: a picture centred on a point, drawn only over a sector that
// starts at 12 o'clock and runs clockwise.
//
// Pixel rule: a pixel belongs to the sector when the angle of its centre, seen
// from the picture's centre and measured clockwise from straight up, is below
// percent / 100 of a full turn. For a W x H picture placed with its top-left at
// (cx - W/2, cy - H/2), pixel (i, j) has its centre at (i + 0.5 - W/2.0,
// j + 0.5 - H/2.0) from the picture's centre. A centre on the upward axis (and
// the exact centre of an odd-sized picture) has angle 0, so it is drawn for
// any percentage above 0; 0 or less draws nothing, 100 or more the whole
// picture. The picture's alpha is honoured, as are brightness and blend.
#include <cmath>

#include "kit/draw_state.h"
#include "kit/image_table.h"
#include "kit/kit.h"

using namespace kitdraw;

namespace {

// Whether a pixel centre at (dx, up) from the picture's centre lies in the
// sector [0, limit). The angle is atan2(dx, up) taken into [0, 2 pi); the signs
// give its quarter turn first, and atan2 is only needed in the quarter that
// the sector's end falls in (margins keep the shortcut exact under rounding).
bool InSector(double dx, double up, double limit) {
    int quarter;
    if (up > 0 && dx >= 0) quarter = 0;
    else if (up <= 0 && dx > 0) quarter = 1;
    else if (up < 0 && dx <= 0) quarter = 2;
    else if (dx < 0) quarter = 3;
    else quarter = 0;  // the exact centre: angle 0
    constexpr double Margin = 1e-9;
    const double start = quarter * (M_PI / 2), end = start + M_PI / 2;
    if (limit >= end + Margin) return true;
    if (limit <= start - Margin) return false;
    double angle = std::atan2(dx, up);
    if (angle < 0) angle += 2.0 * M_PI;
    return angle < limit;
}

}  // namespace

int DrawPieGauge(int cx, int cy, double percent, int handle) {
    ImageView view;
    if (!LookUpImage(handle, &view)) return -1;
    if (!(percent > 0)) return 0;  // also NaN
    const bool whole = percent >= 100;
    const double limit = percent / 100.0 * 2.0 * M_PI;

    int64_t left = int64_t(cx) - view.width / 2, top = int64_t(cy) - view.height / 2;
    int64_t x = left, w = view.width, y = top, h = view.height;
    if (!ClipSpan(x, w, FrameWidth) || !ClipSpan(y, h, FrameHeight)) return 0;

    uint32_t* const frame = DrawFrame();
    const double halfW = view.width / 2.0, halfH = view.height / 2.0;
    for (int64_t row = y; row < y + h; row++) {
        const int64_t j = row - top;
        const uint32_t* src = view.pixels + j * view.stride;
        uint32_t* dst = frame + row * FrameWidth;
        // Up is -y on screen; 0.0 - dy keeps the exact centre at +0 (angle 0).
        const double up = 0.0 - (double(j) + 0.5 - halfH);
        for (int64_t col = x; col < x + w; col++) {
            const int64_t i = col - left;
            if (!whole && !InSector(double(i) + 0.5 - halfW, up, limit)) continue;
            uint32_t v = src[i];
            PutPixel(dst + col, Shade(v), BlendAlpha(v >> 24));
        }
    }
    return 0;
}
