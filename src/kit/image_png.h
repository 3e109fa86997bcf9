// PNG decoding and encoding for the kit (libpng), shared by the image loader
// and the frame PNG functions.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kitdraw {

// Largest picture the kit accepts on either side; anything bigger is refused
// before memory is reserved for it.
constexpr int MaxImageSide = 4096;

// Where decoded pixels are written: take gives room for that many bytes (null
// when there is none), give takes it back when the decoding then fails.
struct PixelStore {
    void* (*take)(size_t bytes);
    void (*give)(void* block);
};

// Decodes a whole PNG file held in memory (any colour type and bit depth,
// interlaced or not) into 0xAARRGGBB pixels, row by row, straight into room
// from the store (or, without one, from std::malloc: free with std::free).
// Returns the pixels and the size, or null for data that is not a sound PNG
// or is larger than MaxImageSide; never reads outside data[0..size).
uint32_t* DecodePng(const uint8_t* data, size_t size, int* width, int* height,
                    const PixelStore* store = nullptr);

// Writes 0x??RRGGBB pixels as an 8-bit RGB PNG. 0 on success, -1 on failure.
int EncodePngFile(const char* path, const uint32_t* pixels, int width, int height);

}  // namespace kitdraw
