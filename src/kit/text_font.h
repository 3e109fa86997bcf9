// The kit's default font: a Japanese font found through fontconfig, rendered by
// FreeType at 16 pixels, with a cache of rendered glyphs.
#pragma once

#include <cstdint>

namespace kitdraw {

constexpr int FontPixelSize = 16;

struct Glyph {
    uint32_t code;
    int left;     // from the pen position to the mask's left edge
    int top;      // from the baseline up to the mask's top edge
    int width;    // mask size in pixels (0 for a blank glyph)
    int height;
    int advance;  // whole pixels the pen moves
    uint32_t maskOffset;  // coverage bytes (width x height) in the cache's store
    uint32_t edgeOffset;  // the mask grown by one pixel each way ((width+2) x (height+2)); 0: not made yet
};

// False when no font with Japanese characters could be opened: text then draws
// nothing and measures 0.
bool FontReady();

// Pixels from the top of the 16-pixel text cell down to the baseline.
int FontBaseline();

// The glyph of a character, rendered on first use; null without a font. The
// pointer and the masks stay valid until the next call of GlyphFor or EdgeMaskOf.
const Glyph* GlyphFor(uint32_t code);
const uint8_t* MaskOf(const Glyph* glyph);
const uint8_t* EdgeMaskOf(const Glyph* glyph);

// Opens the font and renders every character of code page 932 into the cache
// (about 2 MB of masks), so that no later text renders, and so allocates.
void PrepareAllGlyphs();

}  // namespace kitdraw
