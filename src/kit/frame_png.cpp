// The frame buffer as a PNG file, and PNG files as plain pixels: what tests and
// tools use to keep and compare frames. These take ordinary host paths and do
// not go through the file slots, since they never read the game's data.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "kit/draw_state.h"
#include "kit/image_png.h"
#include "kit/kit_headless.h"

using namespace kitdraw;

int KitSaveFramePng(const char* path) {
    return EncodePngFile(path, KitFramePixels(), FrameWidth, FrameHeight);
}

// The PNG's size is reported even when it does not fit into capacity, so that
// a caller can tell a size mismatch from an unreadable file.
int KitLoadPngPixels(const char* path, uint32_t* out, int capacity, int* width, int* height) {
    if (width) *width = 0;
    if (height) *height = 0;
    if (!path) return -1;
    FILE* file = std::fopen(path, "rb");
    if (!file) return -1;
    std::vector<uint8_t> data;
    uint8_t chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        data.insert(data.end(), chunk, chunk + got);
        if (data.size() > (size_t(256) << 20)) break;  // no sound PNG of ours is this large
    }
    std::fclose(file);
    int w = 0, h = 0;
    uint32_t* pixels = DecodePng(data.data(), data.size(), &w, &h);
    if (!pixels) return -1;
    if (width) *width = w;
    if (height) *height = h;
    int result = -1;
    if (out && capacity >= 0 && int64_t(w) * h <= capacity) {
        for (int64_t i = 0; i < int64_t(w) * h; i++) out[i] = pixels[i] & 0x00FFFFFFu;
        result = 0;
    }
    std::free(pixels);
    return result;
}
