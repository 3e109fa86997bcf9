// The renderer's shared state and pixel arithmetic: the frame buffer, the draw
// brightness and the blend mode, and the one formula every drawing function
// uses to put a source colour onto the frame.
//
// A pixel is drawn as: colour' = colour * brightness / 255 per channel;
// alpha = source alpha (255 for opaque drawing), times the blend parameter / 255
// under blend mode 1; frame = (colour' * alpha + frame * (255 - alpha)) / 255.
// Every division by 255 rounds to nearest (Div255), so drawing is exact and
// reproducible for reference frames.
#pragma once

#include <cstdint>

namespace kitdraw {

constexpr int FrameWidth = 640;
constexpr int FrameHeight = 480;

// The frame buffer (0x00RRGGBB, row by row). Static storage, so drawing works
// before and without KitInit; a window back end may move it into memory that
// it shows directly (see KitUseFrameMemory).
extern uint32_t* Frame;

// ClearScreen of the whole frame is put off until something is drawn or the
// frame is read: a picture that covers the whole frame opaquely then replaces
// the clear instead of following it.
extern bool FrameClearPending;
void SettleFrameClear();

// Moves the frame into the given memory (FrameWidth x FrameHeight pixels, row
// by row), or back into the kit's own with null; what the frame shows moves along.
void UseFrameMemory(uint32_t* pixels);

// The frame to draw into, with a put-off clear done first.
inline uint32_t* DrawFrame() {
    if (FrameClearPending) SettleFrameClear();
    return Frame;
}

struct DrawSettings {
    uint32_t brightR, brightG, brightB;  // draw brightness per channel, 0..255
    uint32_t blendParam;                  // 0..255; 255 when not blending
    bool fullBright;                      // brightness (255, 255, 255)
    bool blending;                        // blend mode 1 below 255
};
extern DrawSettings Settings;

// x / 255 rounded to nearest, exact for 0 <= x <= 255 * 255.
inline uint32_t Div255(uint32_t x) {
    return (x + 128 + ((x + 128) >> 8)) >> 8;
}

// True when drawing is a plain copy: full brightness, no blend.
inline bool PlainDrawing() {
    return Settings.fullBright && !Settings.blending;
}

// A source alpha (0..255) under the current blend mode.
inline uint32_t BlendAlpha(uint32_t alpha) {
    return Div255(alpha * Settings.blendParam);
}

// A 0x??RRGGBB colour under the current brightness; the result has no alpha
// bits. Arithmetic rather than tables; with red and blue scaled alike (every
// fade) they are scaled side by side in one word, as in Mix.
inline uint32_t Shade(uint32_t colour) {
    const uint32_t g = ((colour >> 8) & 255) * Settings.brightG + 128;
    const uint32_t green = ((g + (g >> 8)) >> 8) << 8;
    if (Settings.brightR == Settings.brightB) {
        uint32_t rb = (colour & 0x00FF00FFu) * Settings.brightR + 0x00800080u;
        rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
        return rb | green;
    }
    return (Div255(((colour >> 16) & 255) * Settings.brightR) << 16) | green |
           Div255((colour & 255) * Settings.brightB);
}

// colour (already shaded, no alpha bits) over frame pixel with alpha 0..255:
// Div255 of each channel's (colour * alpha + frame * (255 - alpha)), red and
// blue side by side in one word (each lane stays below 65536, so no carries).
inline uint32_t Mix(uint32_t colour, uint32_t frame, uint32_t alpha) {
    const uint32_t inverse = 255 - alpha;
    uint32_t rb = (colour & 0x00FF00FFu) * alpha + (frame & 0x00FF00FFu) * inverse + 0x00800080u;
    uint32_t g = ((colour >> 8) & 255) * alpha + ((frame >> 8) & 255) * inverse + 128;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    g = (g + (g >> 8)) >> 8;
    return rb | (g << 8);
}

// Puts a shaded colour with its final alpha onto one frame pixel.
inline void PutPixel(uint32_t* pixel, uint32_t colour, uint32_t alpha) {
    if (alpha == 0) return;
    *pixel = alpha >= 255 ? colour : Mix(colour, *pixel, alpha);
}

// Clips the span [start, start + length) to [0, limit); 64-bit so that any int
// coordinates and sizes are safe. Returns false when nothing is left.
inline bool ClipSpan(int64_t& start, int64_t& length, int64_t limit) {
    if (start < 0) {
        length += start;
        start = 0;
    }
    if (start + length > limit) length = limit - start;
    return length > 0;
}

}  // namespace kitdraw
