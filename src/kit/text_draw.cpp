// Drawing and measuring Shift-JIS text in the default font.
//
// The text cell is 16 pixels high with its top-left at (x, y); characters sit
// on the font's baseline inside it and the pen moves by each glyph's whole-
// pixel advance, so the width MeasureText gives is exactly where the next text
// drawn after it would start. Glyphs are antialiased: their coverage is the
// alpha, under the draw brightness and blend like any other drawing. An edge
// colour other than 0 draws a one-pixel outline under the whole text first.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "kit/draw_spans.h"
#include "kit/draw_state.h"
#include "kit/kit.h"
#include "kit/text_draw.h"
#include "kit/text_font.h"
#include "kit/text_sjis.h"

using namespace kitdraw;

namespace {

// Formatted texts are cut at this many bytes.
constexpr int FormatBufferSize = 1024;

// Where a pass draws: the frame, or the pixels of a canvas of any size.
struct Target {
    uint32_t* pixels;  // null: the frame
    int width, height;
};

void BlitMask(const Target& target, int64_t left, int64_t top, const uint8_t* mask, int width, int height,
              uint32_t colour) {
    int64_t x = left, w = width, y = top, h = height;
    if (!ClipSpan(x, w, target.width) || !ClipSpan(y, h, target.height)) return;
    uint32_t* const pixels = target.pixels != nullptr ? target.pixels : DrawFrame();
    for (int64_t row = y; row < y + h; row++) {
        CoverageSpan(pixels + row * target.width + x, mask + (row - top) * width + (x - left), int(w), colour);
    }
}

int LengthOf(const char* text, int length) {
    const void* end = std::memchr(text, 0, size_t(length));
    return end ? int(static_cast<const char*>(end) - text) : length;
}

// One pass over the text: the glyph masks (edge false) or their grown edges.
void DrawPass(const Target& target, int64_t x, int64_t y, const unsigned char* text, int length, uint32_t colour,
              bool edge) {
    const int64_t baseline = y + FontBaseline();
    const int64_t penLimit = target.width + 2 * FontPixelSize;  // nothing after it shows
    int64_t pen = x;
    for (int at = 0; at < length && pen < penLimit;) {
        int used = 1;
        uint32_t code = DecodeCp932(text + at, length - at, &used);
        at += used;
        const Glyph* glyph = GlyphFor(code);
        if (!glyph) return;
        if (glyph->width > 0 && pen + glyph->left + glyph->width + 1 >= 0) {
            if (edge) {
                BlitMask(target, pen + glyph->left - 1, baseline - glyph->top - 1, EdgeMaskOf(glyph),
                         glyph->width + 2, glyph->height + 2, colour);
            } else {
                BlitMask(target, pen + glyph->left, baseline - glyph->top, MaskOf(glyph), glyph->width,
                         glyph->height, colour);
            }
        }
        pen += glyph->advance;
    }
}

int DrawBytes(int x, int y, const char* text, int length, unsigned int color,
              unsigned int edgeColor) {
    if (!text) return -1;
    if (!FontReady() || length <= 0) return 0;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    const Target frame = {nullptr, FrameWidth, FrameHeight};
    if (edgeColor != 0) DrawPass(frame, x, y, bytes, length, Shade(edgeColor), true);
    DrawPass(frame, x, y, bytes, length, Shade(color), false);
    return 0;
}

}  // namespace

namespace kitdraw {

int DrawTextOnCanvas(uint32_t* pixels, int width, int height, int x, int y, const char* text, int length,
                     uint32_t colour) {
    if (!pixels || !text || width <= 0 || height <= 0) return -1;
    if (!FontReady()) return -1;
    length = LengthOf(text, length);
    // A canvas is drawn on as it is, whatever the game's brightness and blend.
    const DrawSettings saved = Settings;
    Settings = DrawSettings{255, 255, 255, 255, true, false};
    DrawPass(Target{pixels, width, height}, x, y, reinterpret_cast<const unsigned char*>(text), length,
             colour & 0xFFFFFFu, false);
    Settings = saved;
    return 0;
}

}  // namespace kitdraw

int QueryFontSize() {
    return FontPixelSize;
}

int DrawTextAt(int x, int y, const char* text, unsigned int color, unsigned int edgeColor) {
    if (!text) return -1;
    return DrawBytes(x, y, text, int(std::strlen(text)), color, edgeColor);
}

int DrawFormattedText(int x, int y, unsigned int color, const char* format, ...) {
    if (!format) return -1;
    char buffer[FormatBufferSize];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0) return -1;
    return DrawTextAt(x, y, buffer, color, 0);
}

// The advance width in pixels of text[0..length) (up to a zero byte). Only
// horizontal text is offered; vertical is measured the same way.
int MeasureText(const char* text, int length, int /*vertical*/) {
    if (!text || length <= 0 || !FontReady()) return 0;
    length = LengthOf(text, length);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    int64_t width = 0;
    for (int at = 0; at < length;) {
        int used = 1;
        uint32_t code = DecodeCp932(bytes + at, length - at, &used);
        at += used;
        const Glyph* glyph = GlyphFor(code);
        if (!glyph) return 0;
        width += glyph->advance;
    }
    return width > 0x7FFFFFFF ? 0x7FFFFFFF : int(width);
}

int MeasureFormattedText(const char* format, ...) {
    if (!format) return 0;
    char buffer[FormatBufferSize];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0) return 0;
    return MeasureText(buffer, int(std::strlen(buffer)), 0);
}
