// Drawing images and parts of images, unscaled, by their top-left corner.
#include "kit/draw_spans.h"
#include "kit/draw_state.h"
#include "kit/image_table.h"
#include "kit/kit.h"

namespace kitdraw {

namespace {

// Draws h rows of w pixels. dst is the frame pixel of the first one, src the
// source pixel that goes there; along a row the source moves by step (+1, or
// -1 when mirrored). Everything is clipped already. A mirrored row is turned
// round into a row of its own first, so every case runs the same span loops.
void BlitRows(uint32_t* dst, const uint32_t* src, int stride, int w, int h, int step,
              bool trans) {
    uint32_t turned[FrameWidth];
    for (int row = 0; row < h; row++, dst += FrameWidth, src += stride) {
        const uint32_t* line = src;
        if (step != 1) {
            for (int i = 0; i < w; i++) turned[i] = src[-i];
            line = turned;
        }
        if (trans) {
            AlphaSpan(dst, line, w);
        } else {
            OpaqueSpan(dst, line, w);
        }
    }
}

// The part [srcX, srcX + width) x [srcY, srcY + height) of the image at (x, y),
// mirrored left to right within its width when turn is set. Source pixels
// outside the image and frame pixels outside the screen are skipped.
int DrawImageRegion(int x, int y, int srcX, int srcY, int width, int height, int handle,
                    int trans, int turn) {
    ImageView view;
    if (!LookUpImage(handle, &view)) return -1;
    if (width < 1 || height < 1) return 0;
    const int64_t w = width, h = height;

    // Rows j: 0 <= j < h, 0 <= srcY + j < image height, 0 <= y + j < screen height.
    int64_t j0 = 0, j1 = h;
    if (j0 < -int64_t(srcY)) j0 = -int64_t(srcY);
    if (j1 > int64_t(view.height) - srcY) j1 = int64_t(view.height) - srcY;
    if (j0 < -int64_t(y)) j0 = -int64_t(y);
    if (j1 > int64_t(FrameHeight) - y) j1 = int64_t(FrameHeight) - y;
    // Columns i: the source column is srcX + i, or srcX + w - 1 - i mirrored.
    int64_t i0 = 0, i1 = w;
    if (turn) {
        if (i0 < int64_t(srcX) + w - view.width) i0 = int64_t(srcX) + w - view.width;
        if (i1 > int64_t(srcX) + w) i1 = int64_t(srcX) + w;
    } else {
        if (i0 < -int64_t(srcX)) i0 = -int64_t(srcX);
        if (i1 > int64_t(view.width) - srcX) i1 = int64_t(view.width) - srcX;
    }
    if (i0 < -int64_t(x)) i0 = -int64_t(x);
    if (i1 > int64_t(FrameWidth) - x) i1 = int64_t(FrameWidth) - x;
    if (j0 >= j1 || i0 >= i1) return 0;

    // An opaque picture over the whole frame leaves nothing of what was under
    // it: a clear put off before it is not needed.
    const bool coversFrame = x + i0 == 0 && y + j0 == 0 && i1 - i0 == FrameWidth &&
                             j1 - j0 == FrameHeight && !trans && BlendAlpha(255) == 255;
    if (coversFrame) FrameClearPending = false;
    const int64_t sourceColumn = turn ? int64_t(srcX) + w - 1 - i0 : int64_t(srcX) + i0;
    uint32_t* dst = DrawFrame() + (y + j0) * FrameWidth + (x + i0);
    const uint32_t* src = view.pixels + (srcY + j0) * view.stride + sourceColumn;
    BlitRows(dst, src, view.stride, int(i1 - i0), int(j1 - j0), turn ? -1 : 1, trans != 0);
    return 0;
}

}  // namespace
}  // namespace kitdraw

using namespace kitdraw;

// trans 0 draws every pixel opaque (the picture's alpha ignored); trans 1
// honours the alpha. -1 (or any handle that names no image) draws nothing.
int DrawImage(int x, int y, int handle, int trans) {
    ImageView view;
    if (!LookUpImage(handle, &view)) return -1;
    return DrawImageRegion(x, y, 0, 0, view.width, view.height, handle, trans, 0);
}

int DrawImagePart(int x, int y, int srcX, int srcY, int width, int height, int handle, int trans,
                  int turn) {
    return DrawImageRegion(x, y, srcX, srcY, width, height, handle, trans, turn);
}
