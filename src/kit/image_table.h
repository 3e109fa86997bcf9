// The kit's image handles. A handle names a rectangle of a decoded picture;
// the cells of a divided picture share its pixels.
#pragma once

#include <cstdint>

namespace kitdraw {

constexpr int ImageTableSize = 4096;

// A handle's pixels: 0xAARRGGBB, the first one at the rectangle's top-left, rows
// `stride` pixels apart.
struct ImageView {
    const uint32_t* pixels;
    int width;
    int height;
    int stride;
};

// False for -1 and any handle that names no image.
bool LookUpImage(int handle, ImageView* view);

// A new handle over a copy of the given 0xAARRGGBB pixels; -1 when the table is
// full or the size is not 1..MaxImageSide on each side. For tests and benchmarks
// that need pictures without files.
int CreateImageFromPixels(const uint32_t* pixels, int width, int height);

// Forgets every image and frees their pixels (handles become invalid).
void ReleaseAllImages();

}  // namespace kitdraw
