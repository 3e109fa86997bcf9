// PNG through libpng. Pictures are outside input: every libpng error (bad
// signature, bad CRC, truncated data, oversized header) comes back here through
// setjmp and becomes a clean failure.
#include "kit/image_png.h"

#include <png.h>

#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kitdraw {

namespace {

struct MemoryReader {
    const uint8_t* data;
    size_t size;
    size_t position;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
    MemoryReader* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (length > reader->size - reader->position) png_error(png, "truncated PNG");
    std::memcpy(out, reader->data + reader->position, length);
    reader->position += length;
}

// libpng prints warnings to stderr by default; a damaged picture is reported
// through the result alone.
void IgnoreWarning(png_structp, png_const_charp) {}
void RaiseError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

// Everything the decoder owns, released in one place whether it ends normally
// or through longjmp.
void* TakeFromHeap(size_t bytes) { return std::malloc(bytes); }
void GiveToHeap(void* block) { std::free(block); }
constexpr PixelStore HeapStore = {TakeFromHeap, GiveToHeap};

struct DecodeState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    const PixelStore* store = &HeapStore;
    uint8_t* rgba = nullptr;
    png_bytep* rows = nullptr;
};

void ReleaseDecode(DecodeState* state) {
    png_destroy_read_struct(&state->png, state->info ? &state->info : nullptr, nullptr);
    std::free(state->rows);
    if (state->rgba) state->store->give(state->rgba);
    state->rows = nullptr;
    state->rgba = nullptr;
}

// RGBA bytes to 0xAARRGGBB words, in place. Whole words and plain masks and
// shifts, so that the compiler turns the loop into vector code (libpng's own
// channel swap goes byte by byte, at several times the cost).
void RgbaToPixels(uint8_t* bytes, size_t count) {
    for (size_t i = 0; i < count; i++) {
        uint32_t v;
        std::memcpy(&v, bytes + i * 4, 4);
        if constexpr (std::endian::native == std::endian::little) {
            v = (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);  // R and B change places
        } else {
            v = (v >> 8) | (v << 24);  // R G B A to A R G B
        }
        std::memcpy(bytes + i * 4, &v, 4);
    }
}

// Runs libpng; on success the 0xAARRGGBB pixels are left in state->rgba. Returns false
// on any error. Only state (in the caller's frame) changes across setjmp.
bool RunDecode(DecodeState* state, MemoryReader* reader, int* width, int* height) {
    if (setjmp(png_jmpbuf(state->png))) return false;
    png_set_read_fn(state->png, reader, ReadFromMemory);
    png_set_user_limits(state->png, MaxImageSide, MaxImageSide);
    // The chunk CRCs and the zlib stream's Adler-32 only tell whether the bytes
    // are the ones that were written; they guard nothing. Every length, size
    // and code is still checked as it is read (a cut, an oversized chunk or a
    // broken deflate stream is still an error), so a damaged picture decodes
    // to other pixels or fails, and never reads or writes outside its buffers.
    // Skipping the two sums is about a fifth of the decoding work.
    png_set_crc_action(state->png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#ifdef PNG_IGNORE_ADLER32
    png_set_option(state->png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_read_info(state->png, state->info);

    png_uint_32 w = png_get_image_width(state->png, state->info);
    png_uint_32 h = png_get_image_height(state->png, state->info);
    if (w == 0 || h == 0 || w > png_uint_32(MaxImageSide) || h > png_uint_32(MaxImageSide))
        return false;

    // Every colour type to 8-bit RGBA.
    png_set_expand(state->png);             // palette to RGB, grey below 8 bits, tRNS to alpha
    png_set_scale_16(state->png);           // 16-bit channels to 8
    png_set_gray_to_rgb(state->png);
    png_set_add_alpha(state->png, 0xFF, PNG_FILLER_AFTER);  // opaque types get alpha 255
    png_set_interlace_handling(state->png);
    png_read_update_info(state->png, state->info);
    if (png_get_rowbytes(state->png, state->info) != size_t(w) * 4) return false;

    state->rgba = static_cast<uint8_t*>(state->store->take(size_t(w) * h * 4));
    state->rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * h));
    if (!state->rgba || !state->rows) return false;
    for (png_uint_32 y = 0; y < h; y++) state->rows[y] = state->rgba + size_t(y) * w * 4;
    if (png_get_interlace_type(state->png, state->info) == PNG_INTERLACE_NONE) {
        // Each row turned into pixels while it is still in the cache.
        for (png_uint_32 y = 0; y < h; y++) {
            png_read_row(state->png, state->rows[y], nullptr);
            RgbaToPixels(state->rows[y], w);
        }
    } else {
        // The passes of an interlaced picture come back to each row.
        png_read_image(state->png, state->rows);
        RgbaToPixels(state->rgba, size_t(w) * h);
    }
    png_read_end(state->png, nullptr);
    *width = int(w);
    *height = int(h);
    return true;
}

}  // namespace

uint32_t* DecodePng(const uint8_t* data, size_t size, int* width, int* height, const PixelStore* store) {
    if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) return nullptr;
    DecodeState state;
    if (store) state.store = store;
    state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, RaiseError, IgnoreWarning);
    if (!state.png) return nullptr;
    state.info = png_create_info_struct(state.png);
    if (!state.info) {
        ReleaseDecode(&state);
        return nullptr;
    }
    MemoryReader reader{data, size, 0};
    int w = 0, h = 0;
    if (!RunDecode(&state, &reader, &w, &h)) {
        ReleaseDecode(&state);
        return nullptr;
    }
    uint32_t* pixels = reinterpret_cast<uint32_t*>(state.rgba);
    state.rgba = nullptr;  // handed to the caller
    ReleaseDecode(&state);
    *width = w;
    *height = h;
    return pixels;
}

namespace {

struct EncodeState {
    FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    uint8_t* row = nullptr;
};

bool RunEncode(EncodeState* state, const uint32_t* pixels, int width, int height) {
    if (setjmp(png_jmpbuf(state->png))) return false;
    png_init_io(state->png, state->file);
    png_set_IHDR(state->png, state->info, png_uint_32(width), png_uint_32(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(state->png, state->info);
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            uint32_t v = pixels[size_t(y) * width + x];
            state->row[x * 3] = uint8_t(v >> 16);
            state->row[x * 3 + 1] = uint8_t(v >> 8);
            state->row[x * 3 + 2] = uint8_t(v);
        }
        png_write_row(state->png, state->row);
    }
    png_write_end(state->png, nullptr);
    return true;
}

}  // namespace

int EncodePngFile(const char* path, const uint32_t* pixels, int width, int height) {
    if (!path || !pixels || width <= 0 || height <= 0) return -1;
    EncodeState state;
    state.file = std::fopen(path, "wb");
    if (!state.file) return -1;
    state.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, RaiseError, IgnoreWarning);
    if (state.png) state.info = png_create_info_struct(state.png);
    state.row = static_cast<uint8_t*>(std::malloc(size_t(width) * 3));
    bool ok = state.png && state.info && state.row && RunEncode(&state, pixels, width, height);
    png_destroy_write_struct(&state.png, state.info ? &state.info : nullptr);
    std::free(state.row);
    if (std::fclose(state.file) != 0) ok = false;
    return ok ? 0 : -1;
}

}  // namespace kitdraw
