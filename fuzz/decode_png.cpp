// Fuzzes the PNG decoder with arbitrary bytes as a picture file: it either
// fails or gives a picture within the kit's limits whose every pixel was
// written, without reading outside the bytes (the chunk CRCs and the zlib
// Adler-32 are not checked, so damaged bytes reach the decoding itself). The
// bytes are copied to a buffer of exactly their size so that any read past
// the end shows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "kit/image_png.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> file(data, data + size);
    int width = 0, height = 0;
    uint32_t* pixels = kitdraw::DecodePng(file.empty() ? nullptr : file.data(), size, &width, &height);
    if (pixels == nullptr) return 0;
    if (width < 1 || height < 1 || width > kitdraw::MaxImageSide || height > kitdraw::MaxImageSide) std::abort();
    // Every pixel is read, so an unwritten or short buffer shows (MSan, ASan).
    uint64_t sum = 0;
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i) sum += pixels[i];
    if (sum == UINT64_MAX) std::abort();
    std::free(pixels);
    return 0;
}
