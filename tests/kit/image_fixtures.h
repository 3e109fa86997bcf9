// PNG fixtures for the image loader's tests, written with libpng into a
// temporary folder at run time (no picture files are kept in the tree).
#pragma once

#include <png.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

// A folder under /tmp, removed with its files when the object goes.
class TempFolder {
public:
    // mkdtemp rewrites the X's in place, so the pattern must be a writable local array. If
    // creation fails, path_ falls back to /tmp itself, and File then hands out names directly in
    // /tmp.
    TempFolder() {
        char pattern[] = "/tmp/vantrel_image_XXXXXX";
        const char* made = mkdtemp(pattern);
        path_ = made ? made : "/tmp";
    }
    // Only files handed out by File are unlinked. The rmdir that follows fails while anything else
    // is left inside, so a file a test made by other means keeps the folder alive.
    ~TempFolder() {
        for (const std::string& f : files_) unlink(f.c_str());
        rmdir(path_.c_str());
    }
    // Every call records the full path for the destructor, even a repeated name. The second unlink
    // of a duplicate simply finds nothing.
    std::string File(const std::string& name) {
        std::string full = path_ + "/" + name;
        files_.push_back(full);
        return full;
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    std::vector<std::string> files_;
};

// Defaults describe a 1x1, 8-bit, non-interlaced RGBA picture. rows needs one entry per line of
// height, each packed at bitDepth bits per sample.
struct PngPicture {
    int width = 1, height = 1;
    int colourType = PNG_COLOR_TYPE_RGBA;
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<png_color> palette;       // PALETTE only
    std::vector<png_byte> paletteAlpha;   // tRNS for PALETTE
    bool greyKey = false;                 // tRNS for GRAY: this grey is transparent
    // Read only when greyKey is set.
    png_uint_16 greyKeyValue = 0;
    std::vector<std::vector<png_byte>> rows;  // packed rows as libpng expects them (16-bit big-endian)
};

// Writes the PNG; false when libpng fails.
inline bool WritePng(const std::string& path, const PngPicture& picture) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    // With no error callbacks, libpng reports a failure by jumping back to the setjmp point below.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    bool ok = false;
    // setjmp returns 0 on the first pass. After a libpng error it returns nonzero, the writing
    // steps are skipped, and ok stays false.
    if (png && info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, file);
        png_set_IHDR(png, info, picture.width, picture.height, picture.bitDepth, picture.colourType,
                     picture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        if (!picture.palette.empty())
            png_set_PLTE(png, info, picture.palette.data(), int(picture.palette.size()));
        if (!picture.paletteAlpha.empty())
            png_set_tRNS(png, info, picture.paletteAlpha.data(), int(picture.paletteAlpha.size()), nullptr);
        if (picture.greyKey) {
            png_color_16 key{};
            key.gray = picture.greyKeyValue;
            png_set_tRNS(png, info, nullptr, 0, &key);
        }
        png_write_info(png, info);
        std::vector<png_bytep> rows;
        // png_write_image takes non-const row pointers, so the const rows are cast. It reads as
        // many rows as height, not as many as rows holds.
        for (const auto& r : picture.rows) rows.push_back(const_cast<png_bytep>(r.data()));
        png_write_image(png, rows.data());
        png_write_end(png, nullptr);
        ok = true;
    }
    // Runs on both the success and the error path, so the file is closed either way.
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return ok;
}

// An RGBA picture from 0xAARRGGBB pixels.
inline bool WriteRgbaPng(const std::string& path, const std::vector<uint32_t>& argb, int width,
                         int height) {
    PngPicture picture;
    picture.width = width;
    picture.height = height;
    for (int y = 0; y < height; y++) {
        std::vector<png_byte> row;
        for (int x = 0; x < width; x++) {
            // Row-major index, so argb must hold at least width*height values.
            uint32_t v = argb[size_t(y) * width + x];
            // Reorders 0xAARRGGBB into PNG's R, G, B, A byte order; for example 0x80112233 is
            // written as 11 22 33 80.
            row.insert(row.end(), {png_byte(v >> 16), png_byte(v >> 8), png_byte(v), png_byte(v >> 24)});
        }
        picture.rows.push_back(row);
    }
    return WritePng(path, picture);
}

// Reads the whole file in binary; a missing file gives an empty vector.
inline std::vector<char> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Truncates the file and writes exactly these bytes.
inline void WriteBytes(const std::string& path, const std::vector<char>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}
