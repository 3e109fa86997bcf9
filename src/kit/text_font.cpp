// Finding, opening and rendering the default font, and the glyph cache.
#include "kit/text_font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

#include <cstring>

#include "kit/text_arena.h"

namespace kitdraw {

namespace {

FT_Library Library = nullptr;
FT_Face Face = nullptr;
bool FontTried = false;
int Baseline = 14;

// FreeType's memory. IPAGothic, opened and with every character of code page
// 932 rendered, has held at most 74 KB of it; the rest is room for a fallback
// font that needs more (a CFF font's tables, say). Pages never used are never
// touched, so the spare room costs address space only.
constexpr size_t FontMemoryBytes = size_t(4) << 20;
alignas(16) unsigned char FontMemory[FontMemoryBytes];
FixedArena FontArena;
bool FontMemoryFails = false;

// A request refused while FailFontMemory holds counts as the arena's own.
void* Refused() {
    FontArena.failures++;
    return nullptr;
}

void* FontAlloc(FT_Memory memory, long size) {
    if (size <= 0 || FontMemoryFails) return Refused();
    return ArenaAlloc(static_cast<FixedArena*>(memory->user), size_t(size));
}
void FontFree(FT_Memory memory, void* block) {
    ArenaFree(static_cast<FixedArena*>(memory->user), block);
}
void* FontRealloc(FT_Memory memory, long /*currentSize*/, long newSize, void* block) {
    if (newSize <= 0 || FontMemoryFails) return Refused();
    return ArenaRealloc(static_cast<FixedArena*>(memory->user), block, size_t(newSize));
}
FT_MemoryRec_ FontMemoryFunctions = {&FontArena, FontAlloc, FontFree, FontRealloc};

// The cache: a glyph entry per character drawn, in the order they were first
// drawn, found through an index by character code; never emptied while it has
// room. Code page 932 decodes to fewer distinct characters (9,365 with '?' and
// the controls; under 11,600 whatever iconv says) than MaxGlyphs, so the
// entries never run out; the store holds the masks and the edges of all of
// them in IPAGothic (4.2 MB; a test renders them all). A font with larger
// glyphs may fill the store: the cache is then emptied and fills again with
// what is drawn next. Only the pages of what is drawn are ever touched.
constexpr int MaxGlyphs = 12288;
constexpr uint32_t IndexedCodes = 0x10000;  // the Basic Multilingual Plane, where code page 932 lies
uint16_t GlyphIndex[IndexedCodes];           // into Glyphs; 0: not rendered yet
Glyph Glyphs[MaxGlyphs + 1];                 // [0] is never used
int GlyphCount = 0;
int Restarts = 0;

constexpr size_t StoreBytes = size_t(5) << 20;
constexpr size_t MaxMaskBytes = size_t(MaxGlyphSide) * MaxGlyphSide;
uint8_t Store[StoreBytes];  // masks and edges; offset 0 is never used, so 0 means "none"
size_t StoreLimit = StoreBytes;
size_t StoreUsed = 1;
// An edge the store had no room for: nothing is drawn.
const uint8_t BlankEdge[(MaxGlyphSide + 2) * (MaxGlyphSide + 2)] = {};

// Whether a font answers the characters the game's texts are made of.
bool CoversJapanese(FcCharSet* charset) {
    const FcChar32 probes[] = {0x3042, 0x30A2, 0x6F22, 0xFF71, 'A'};  // あ ア 漢 ｱ A
    for (FcChar32 c : probes)
        if (!FcCharSetHasChar(charset, c)) return false;
    return true;
}

bool OpenFace(const char* file, int index) {
    if (FT_New_Face(Library, file, index, &Face) != 0) {
        Face = nullptr;
        return false;
    }
    if (FT_Set_Pixel_Sizes(Face, 0, FontPixelSize) != 0) {
        FT_Done_Face(Face);
        Face = nullptr;
        return false;
    }
    // The baseline divides the 16-pixel cell as the font's ascent and descent do.
    int ascent = Face->ascender, descent = -Face->descender;
    if (ascent > 0 && descent >= 0) {
        Baseline = (FontPixelSize * ascent * 2 + (ascent + descent)) / (2 * (ascent + descent));
    }
    return true;
}

// IPAGothic first; otherwise the best match for Japanese that covers it.
void FindAndOpenFont() {
    FontTried = true;
    // As FT_Init_FreeType does, with the arena for memory.
    ArenaInit(&FontArena, FontMemory, FontMemoryBytes);
    if (FT_New_Library(&FontMemoryFunctions, &Library) != 0) {
        Library = nullptr;
        return;
    }
    FT_Add_Default_Modules(Library);
    FT_Set_Default_Properties(Library);
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("IPAGothic:lang=ja"));
    FcFontSet* fonts = nullptr;
    if (pattern) {
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result;
        fonts = FcFontSort(config, pattern, FcFalse, nullptr, &result);
    }
    for (int i = 0; fonts && i < fonts->nfont && !Face; i++) {
        FcChar8* file = nullptr;
        FcCharSet* charset = nullptr;
        int index = 0;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
        if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &charset) != FcResultMatch) continue;
        FcPatternGetInteger(fonts->fonts[i], FC_INDEX, 0, &index);
        if (CoversJapanese(charset)) OpenFace(reinterpret_cast<const char*>(file), index);
    }
    if (fonts) FcFontSetDestroy(fonts);
    if (pattern) FcPatternDestroy(pattern);
    FcConfigDestroy(config);
}

void ClearCache() {
    std::memset(GlyphIndex, 0, sizeof GlyphIndex);
    GlyphCount = 0;
    StoreUsed = 1;
}

// What a blank glyph advances: half the cell for the characters code page 932
// writes in one byte (and their Unicode neighbours), the whole cell otherwise.
int BlankAdvance(uint32_t code) {
    const bool narrow = code < 0x1100 || (code >= 0xFF61 && code <= 0xFFDC);
    return narrow ? FontPixelSize / 2 : FontPixelSize;
}

// Renders one character into a cache entry, its mask at the store's end (which
// has room for MaxMaskBytes). Controls take no room; a character the font
// lacks is drawn as '?'.
void Render(uint32_t code, Glyph* glyph) {
    *glyph = Glyph{code, 0, 0, 0, 0, 0, 0, 0};
    if (code < 0x20 || code == 0x7F) return;
    FT_UInt index = FT_Get_Char_Index(Face, code);
    if (index == 0) index = FT_Get_Char_Index(Face, '?');
    if (FT_Load_Glyph(Face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL) != 0) {
        glyph->advance = BlankAdvance(code);
        return;
    }
    FT_GlyphSlot slot = Face->glyph;
    glyph->advance = int((slot->advance.x + 32) >> 6);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.width == 0 || bitmap.rows == 0) return;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return;
    const int w = bitmap.width > unsigned(MaxGlyphSide) ? MaxGlyphSide : int(bitmap.width);
    const int h = bitmap.rows > unsigned(MaxGlyphSide) ? MaxGlyphSide : int(bitmap.rows);
    const uint32_t offset = uint32_t(StoreUsed);
    StoreUsed += size_t(w) * h;
    uint8_t* mask = Store + offset;
    for (int y = 0; y < h; y++) {
        const unsigned char* row =
            bitmap.pitch >= 0 ? bitmap.buffer + y * bitmap.pitch
                              : bitmap.buffer + (int(bitmap.rows) - 1 - y) * -bitmap.pitch;
        for (int x = 0; x < w; x++) {
            uint8_t v;
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
                v = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            } else if (bitmap.num_grays == 256 || bitmap.num_grays < 2) {
                v = row[x];
            } else {
                v = uint8_t(row[x] * 255 / (bitmap.num_grays - 1));
            }
            mask[size_t(y) * w + x] = v;
        }
    }
    glyph->left = slot->bitmap_left;
    glyph->top = slot->bitmap_top;
    glyph->width = w;
    glyph->height = h;
    glyph->maskOffset = offset;
}

}  // namespace

bool FontReady() {
    if (!FontTried) FindAndOpenFont();
    return Face != nullptr;
}

void PrepareFont() {
    if (!FontReady()) return;
    GlyphFor('0');
}

int FontBaseline() {
    FontReady();
    return Baseline;
}

const Glyph* GlyphFor(uint32_t code) {
    if (!FontReady()) return nullptr;
    if (code >= IndexedCodes) code = '?';  // no code page 932 character lies there
    if (GlyphIndex[code] != 0) return &Glyphs[GlyphIndex[code]];
    if (GlyphCount >= MaxGlyphs || StoreLimit - StoreUsed < MaxMaskBytes) {
        ClearCache();
        Restarts++;
    }
    Glyph* glyph = &Glyphs[++GlyphCount];
    GlyphIndex[code] = uint16_t(GlyphCount);
    Render(code, glyph);
    return glyph;
}

const uint8_t* MaskOf(const Glyph* glyph) {
    return Store + glyph->maskOffset;
}

// The mask grown by one pixel in all eight directions (each pixel the highest
// coverage of its 3 x 3 neighbourhood): the text's one-pixel edge.
const uint8_t* EdgeMaskOf(const Glyph* glyph) {
    Glyph* entry = const_cast<Glyph*>(glyph);  // an entry of our own cache
    if (entry->width == 0) return BlankEdge;
    if (entry->edgeOffset == 0) {
        const int w = entry->width, h = entry->height, ew = w + 2, eh = h + 2;
        const size_t bytes = size_t(ew) * eh;
        if (StoreLimit - StoreUsed < bytes) return BlankEdge;
        const uint32_t offset = uint32_t(StoreUsed);
        StoreUsed += bytes;
        uint8_t* grown = Store + offset;
        std::memset(grown, 0, bytes);  // the store is reused after the cache is emptied
        const uint8_t* mask = Store + entry->maskOffset;
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                uint8_t v = mask[size_t(y) * w + x];
                if (!v) continue;
                for (int dy = 0; dy < 3; dy++)
                    for (int dx = 0; dx < 3; dx++) {
                        uint8_t& g = grown[size_t(y + dy) * ew + size_t(x + dx)];
                        if (g < v) g = v;
                    }
            }
        }
        entry->edgeOffset = offset;
    }
    return Store + entry->edgeOffset;
}

GlyphCacheFigures GlyphCacheNow() {
    return GlyphCacheFigures{GlyphCount,     StoreUsed,      StoreLimit,        Restarts,
                             FontArena.peak, FontArena.size, FontArena.failures};
}

void EmptyGlyphCache() {
    ClearCache();
}

void FailFontMemory(bool fail) {
    FontMemoryFails = fail;
}

void LimitGlyphStore(size_t bytes) {
    StoreLimit = bytes == 0 || bytes > StoreBytes ? StoreBytes : bytes < MaxMaskBytes + 1 ? MaxMaskBytes + 1 : bytes;
    ClearCache();
}

}  // namespace kitdraw
