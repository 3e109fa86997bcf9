// PNG decoding and encoding for the kit (libpng), shared by the image loader
// and the frame PNG functions.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kitdraw {

// Largest picture the kit accepts on either side; anything bigger is refused
// before memory is reserved for it.
constexpr int MaxImageSide = 4096;

// Decodes a whole PNG file held in memory (any colour type and bit depth,
// interlaced or not) into 0xAARRGGBB pixels, row by row. Returns the pixels
// (free with std::free) and the size, or null for data that is not a sound PNG
// or is larger than MaxImageSide; never reads outside data[0..size).
uint32_t* DecodePng(const uint8_t* data, size_t size, int* width, int* height);

// Writes 0x??RRGGBB pixels as an 8-bit RGB PNG. 0 on success, -1 on failure.
int EncodePngFile(const char* path, const uint32_t* pixels, int width, int height);

}  // namespace kitdraw
