// Reads the screen of a virtual X display from the XWD file that Xvfb keeps
// up to date in memory (Xvfb -fbdir), for the real-window acceptance run:
//
//   vantrel_screen_probe FILE pixel X Y [X Y ...]     prints RRGGBB per point
//   vantrel_screen_probe FILE bright X0 Y0 X1 Y1 MIN  counts pixels whose three
//                                                     channels are all >= MIN
//   vantrel_screen_probe FILE sum X0 Y0 X1 Y1          prints a checksum of the
//                                                     area (to see it change)
//   vantrel_screen_probe FILE png OUT.png             writes the top-left
//                                                     640x480 as a PNG
//   vantrel_screen_probe FILE art IMAGE.png X Y [SX SY SW SH]
//       compares the screen with a picture drawn at (X, Y): a grid of points
//       over the picture (or its part SX, SY, SW x SH), only where the picture
//       is fully opaque; prints "matched sampled"
//
// Exit code 0 on success, 2 on a file that is not a readable 24/32-bit XWD.
// The file is read whole each time: Xvfb writes it while we read, and a single
// read gives the most consistent picture.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "kit/image_png.h"

namespace {

constexpr int ShotWidth = 640;
constexpr int ShotHeight = 480;

struct Screen {
    std::vector<uint8_t> bytes;
    uint32_t dataOffset = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bytesPerLine = 0;
    uint32_t bitsPerPixel = 0;
    uint32_t lsbFirst = 0;  // pixel byte order: 0 MSB first, 1 LSB first
    uint32_t redMask = 0, greenMask = 0, blueMask = 0;
};

uint32_t Field(const std::vector<uint8_t>& b, int index) {
    size_t o = static_cast<size_t>(index) * 4;
    return (uint32_t{b[o]} << 24) | (uint32_t{b[o + 1]} << 16) | (uint32_t{b[o + 2]} << 8) | b[o + 3];
}

int Shift(uint32_t mask) {
    int s = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++s;
    }
    return s;
}

bool ReadScreen(const char* path, Screen* s) {
    FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return false;
    uint8_t chunk[1 << 16];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) s->bytes.insert(s->bytes.end(), chunk, chunk + n);
    std::fclose(f);
    // The XWD header: 25 big-endian 32-bit fields, then the window name, then
    // ncolors colour entries of 12 bytes, then the pixels.
    if (s->bytes.size() < 100) return false;
    uint32_t headerSize = Field(s->bytes, 0);
    uint32_t version = Field(s->bytes, 1);
    s->width = Field(s->bytes, 4);
    s->height = Field(s->bytes, 5);
    s->lsbFirst = Field(s->bytes, 7) == 0 ? 1 : 0;  // byte_order: 0 LSBFirst
    s->bitsPerPixel = Field(s->bytes, 11);
    s->bytesPerLine = Field(s->bytes, 12);
    s->redMask = Field(s->bytes, 14);
    s->greenMask = Field(s->bytes, 15);
    s->blueMask = Field(s->bytes, 16);
    uint32_t colours = Field(s->bytes, 19);
    if (version != 7 || (s->bitsPerPixel != 32 && s->bitsPerPixel != 24)) return false;
    if (headerSize > s->bytes.size() || colours > (1u << 16)) return false;
    s->dataOffset = headerSize + colours * 12;
    uint64_t need = uint64_t{s->dataOffset} + uint64_t{s->bytesPerLine} * s->height;
    if (s->width < ShotWidth || s->height < ShotHeight || need > s->bytes.size()) return false;
    if (uint64_t{s->bytesPerLine} < uint64_t{s->width} * (s->bitsPerPixel / 8)) return false;
    return true;
}

// 0xRRGGBB of a point inside the screen.
uint32_t Pixel(const Screen& s, uint32_t x, uint32_t y) {
    uint32_t step = s.bitsPerPixel / 8;
    const uint8_t* p = s.bytes.data() + s.dataOffset + static_cast<size_t>(y) * s.bytesPerLine + x * step;
    uint32_t v = 0;
    for (uint32_t i = 0; i < step; ++i) v = s.lsbFirst ? v | (uint32_t{p[i]} << (8 * i)) : (v << 8) | p[i];
    uint32_t r = (v & s.redMask) >> Shift(s.redMask);
    uint32_t g = (v & s.greenMask) >> Shift(s.greenMask);
    uint32_t b = (v & s.blueMask) >> Shift(s.blueMask);
    return (r & 0xFF) << 16 | (g & 0xFF) << 8 | (b & 0xFF);
}

bool ReadPoint(const Screen& s, const char* xs, const char* ys, uint32_t* x, uint32_t* y) {
    long lx = std::strtol(xs, nullptr, 10);
    long ly = std::strtol(ys, nullptr, 10);
    if (lx < 0 || ly < 0 || lx >= static_cast<long>(s.width) || ly >= static_cast<long>(s.height)) return false;
    *x = static_cast<uint32_t>(lx);
    *y = static_cast<uint32_t>(ly);
    return true;
}

// A picture's point is compared only where it is fully opaque, so what is
// drawn there cannot depend on what lies below it.
constexpr int GridSteps = 12;
constexpr int ChannelTolerance = 6;

bool Near(uint32_t a, uint32_t b) {
    for (int shift = 0; shift <= 16; shift += 8) {
        int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d > ChannelTolerance || d < -ChannelTolerance) return false;
    }
    return true;
}

int CompareArt(const Screen& s, int argc, char** argv) {
    FILE* f = std::fopen(argv[3], "rb");
    if (f == nullptr) return 2;
    std::vector<uint8_t> file;
    uint8_t chunk[1 << 16];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) file.insert(file.end(), chunk, chunk + n);
    std::fclose(f);
    int w = 0, h = 0;
    uint32_t* art = kitdraw::DecodePng(file.data(), file.size(), &w, &h);
    if (art == nullptr) return 2;
    long x = std::strtol(argv[4], nullptr, 10);
    long y = std::strtol(argv[5], nullptr, 10);
    long sx = 0, sy = 0, sw = w, sh = h;
    if (argc == 10) {
        sx = std::strtol(argv[6], nullptr, 10);
        sy = std::strtol(argv[7], nullptr, 10);
        sw = std::strtol(argv[8], nullptr, 10);
        sh = std::strtol(argv[9], nullptr, 10);
    }
    long matched = 0, sampled = 0;
    if (sx >= 0 && sy >= 0 && sw > 0 && sh > 0 && sx + sw <= w && sy + sh <= h) {
        for (int gy = 0; gy < GridSteps; ++gy) {
            for (int gx = 0; gx < GridSteps; ++gx) {
                long px = sx + (sw * (2 * gx + 1)) / (2 * GridSteps);
                long py = sy + (sh * (2 * gy + 1)) / (2 * GridSteps);
                uint32_t a = art[py * w + px];
                long qx = x + px, qy = y + py;
                if ((a >> 24) != 0xFF || qx < 0 || qy < 0 || qx >= static_cast<long>(s.width) ||
                    qy >= static_cast<long>(s.height))
                    continue;
                ++sampled;
                if (Near(a, Pixel(s, static_cast<uint32_t>(qx), static_cast<uint32_t>(qy)))) ++matched;
            }
        }
    }
    std::free(art);
    std::printf("%ld %ld\n", matched, sampled);
    return 0;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: vantrel_screen_probe FILE pixel X Y [X Y ...]\n"
                 "       vantrel_screen_probe FILE bright X0 Y0 X1 Y1 MIN\n"
                 "       vantrel_screen_probe FILE sum X0 Y0 X1 Y1\n"
                 "       vantrel_screen_probe FILE png OUT.png\n"
                 "       vantrel_screen_probe FILE art IMAGE.png X Y [SX SY SW SH]\n");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return Usage();
    Screen s;
    if (!ReadScreen(argv[1], &s)) {
        std::fprintf(stderr, "vantrel_screen_probe: %s is not a readable screen dump\n", argv[1]);
        return 2;
    }
    const char* command = argv[2];
    if (std::strcmp(command, "pixel") == 0 && argc % 2 == 1) {
        for (int i = 3; i + 1 < argc; i += 2) {
            uint32_t x, y;
            if (!ReadPoint(s, argv[i], argv[i + 1], &x, &y)) return Usage();
            std::printf("%s%06X", i > 3 ? " " : "", Pixel(s, x, y));
        }
        std::printf("\n");
        return 0;
    }
    if (std::strcmp(command, "bright") == 0 && argc == 8) {
        uint32_t x0, y0, x1, y1;
        if (!ReadPoint(s, argv[3], argv[4], &x0, &y0) || !ReadPoint(s, argv[5], argv[6], &x1, &y1)) return Usage();
        uint32_t min = static_cast<uint32_t>(std::strtoul(argv[7], nullptr, 10));
        long count = 0;
        for (uint32_t y = y0; y <= y1; ++y) {
            for (uint32_t x = x0; x <= x1; ++x) {
                uint32_t p = Pixel(s, x, y);
                if ((p >> 16) >= min && ((p >> 8) & 0xFF) >= min && (p & 0xFF) >= min) ++count;
            }
        }
        std::printf("%ld\n", count);
        return 0;
    }
    if (std::strcmp(command, "sum") == 0 && argc == 7) {
        uint32_t x0, y0, x1, y1;
        if (!ReadPoint(s, argv[3], argv[4], &x0, &y0) || !ReadPoint(s, argv[5], argv[6], &x1, &y1)) return Usage();
        uint64_t hash = 1469598103934665603ull;  // FNV-1a
        for (uint32_t y = y0; y <= y1; ++y) {
            for (uint32_t x = x0; x <= x1; ++x) {
                hash = (hash ^ Pixel(s, x, y)) * 1099511628211ull;
            }
        }
        std::printf("%016llx\n", static_cast<unsigned long long>(hash));
        return 0;
    }
    if (std::strcmp(command, "png") == 0 && argc == 4) {
        std::vector<uint32_t> shot(static_cast<size_t>(ShotWidth) * ShotHeight);
        for (uint32_t y = 0; y < ShotHeight; ++y)
            for (uint32_t x = 0; x < ShotWidth; ++x) shot[static_cast<size_t>(y) * ShotWidth + x] = Pixel(s, x, y);
        return kitdraw::EncodePngFile(argv[3], shot.data(), ShotWidth, ShotHeight) == 0 ? 0 : 2;
    }
    if (std::strcmp(command, "art") == 0 && (argc == 6 || argc == 10)) return CompareArt(s, argc, argv);
    return Usage();
}
