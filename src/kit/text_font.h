// The kit's default font: a Japanese font found through fontconfig, rendered by
// FreeType at 16 pixels, with a cache of rendered glyphs.
//
// Glyphs are rendered on first use, during a frame, without touching the heap:
// the cache's table and its store of masks are fixed arrays, and FreeType takes
// its memory from a fixed arena set aside with the font. Only opening the font
// (fontconfig, FreeType's face) needs the heap, so the font is opened while the
// game loads.
#pragma once

#include <cstddef>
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

// Opens the font (FontReady) and renders one glyph, so that FreeType's one-off
// work for the first glyph at this size (its hinting set-up, the first run of
// its code) is done while the game loads, not in the first frame with text.
void PrepareFont();

// Pixels from the top of the 16-pixel text cell down to the baseline.
int FontBaseline();

// Masks are cut to this many pixels each way (no glyph at 16 pixels comes near).
constexpr int MaxGlyphSide = 4 * FontPixelSize;

// The glyph of a character, rendered on first use; null without a font. A
// glyph FreeType cannot render (its memory arena full) is blank and advances
// like a blank of its width. The pointer and the masks stay valid until the
// next call of GlyphFor or EdgeMaskOf.
const Glyph* GlyphFor(uint32_t code);
const uint8_t* MaskOf(const Glyph* glyph);
// Blank (all zero) when the store has no room left for it.
const uint8_t* EdgeMaskOf(const Glyph* glyph);

// What the cache and FreeType's arena hold, for tests and benchmarks.
struct GlyphCacheFigures {
    int glyphs;             // characters in the cache
    size_t storeUsed;       // bytes of masks and edges
    size_t storeSize;       // the store's room (less while LimitGlyphStore holds)
    int restarts;           // times the cache was emptied for lack of room
    size_t fontMemoryPeak;  // the most FreeType's arena held
    size_t fontMemorySize;
    long fontMemoryFailures;  // FreeType's requests the arena could not meet
};
GlyphCacheFigures GlyphCacheNow();

// Empties the cache: every glyph is rendered again on its next use.
void EmptyGlyphCache();

// While set, every request of FreeType's for memory fails, as when its arena is
// full: tests see that new glyphs then come out blank.
void FailFontMemory(bool fail);

// Lets the store use only its first bytes (0: all of it), as if it were that
// small, and empties the cache: tests fill it up with a few characters.
void LimitGlyphStore(size_t bytes);

}  // namespace kitdraw
