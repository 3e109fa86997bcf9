// Finding, opening and rendering the default font, and the glyph cache.
#include "kit/text_font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>
#include <vector>

#include "kit/text_sjis.h"

namespace kitdraw {

namespace {

FT_Library Library = nullptr;
FT_Face Face = nullptr;
bool FontTried = false;
int Baseline = 14;

// The cache: open addressing over character codes. When it fills up it is
// emptied and starts again. It holds every character of code page 932 (about
// 7,900) once PrepareAllGlyphs has run, so drawing renders nothing after that.
constexpr int CacheSlots = 16384;
constexpr int CacheLimit = CacheSlots * 3 / 4;
Glyph Cache[CacheSlots];
bool SlotUsed[CacheSlots];
int CacheCount = 0;
std::vector<uint8_t> Store;  // masks; offset 0 is never used, so 0 means "none"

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
    if (FT_Init_FreeType(&Library) != 0) {
        Library = nullptr;
        return;
    }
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
    std::memset(SlotUsed, 0, sizeof SlotUsed);
    CacheCount = 0;
    Store.assign(1, 0);
}

// Room for count more bytes at the end of the store; its offset.
uint32_t GrowStore(size_t count) {
    uint32_t offset = uint32_t(Store.size());
    Store.resize(Store.size() + count, 0);
    return offset;
}

// Renders one character into a cache entry. Controls take no room; a
// character the font lacks is drawn as '?'.
void Render(uint32_t code, Glyph* glyph) {
    *glyph = Glyph{code, 0, 0, 0, 0, 0, 0, 0};
    if (code < 0x20 || code == 0x7F) return;
    FT_UInt index = FT_Get_Char_Index(Face, code);
    if (index == 0) index = FT_Get_Char_Index(Face, '?');
    if (FT_Load_Glyph(Face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL) != 0) return;
    FT_GlyphSlot slot = Face->glyph;
    glyph->advance = int((slot->advance.x + 32) >> 6);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.width == 0 || bitmap.rows == 0) return;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return;
    const int w = int(bitmap.width), h = int(bitmap.rows);
    uint32_t offset = GrowStore(size_t(w) * h);
    uint8_t* mask = Store.data() + offset;
    for (int y = 0; y < h; y++) {
        const unsigned char* row =
            bitmap.pitch >= 0 ? bitmap.buffer + y * bitmap.pitch
                              : bitmap.buffer + (h - 1 - y) * -bitmap.pitch;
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

int FontBaseline() {
    FontReady();
    return Baseline;
}

const Glyph* GlyphFor(uint32_t code) {
    if (!FontReady()) return nullptr;
    if (Store.empty()) ClearCache();
    uint32_t slot = (code * 2654435761u) % CacheSlots;
    while (SlotUsed[slot]) {
        if (Cache[slot].code == code) return &Cache[slot];
        slot = (slot + 1) % CacheSlots;
    }
    if (CacheCount >= CacheLimit) {
        ClearCache();
        slot = (code * 2654435761u) % CacheSlots;
    }
    SlotUsed[slot] = true;
    CacheCount++;
    Render(code, &Cache[slot]);
    return &Cache[slot];
}

const uint8_t* MaskOf(const Glyph* glyph) {
    return Store.data() + glyph->maskOffset;
}

// The mask grown by one pixel in all eight directions (each pixel the highest
// coverage of its 3 x 3 neighbourhood): the text's one-pixel edge.
const uint8_t* EdgeMaskOf(const Glyph* glyph) {
    Glyph* entry = const_cast<Glyph*>(glyph);  // an entry of our own cache
    if (entry->width == 0) return Store.data();
    if (entry->edgeOffset == 0) {
        const int w = entry->width, h = entry->height, ew = w + 2, eh = h + 2;
        uint32_t offset = GrowStore(size_t(ew) * eh);
        uint8_t* grown = Store.data() + offset;  // after the growth, which may move the store
        const uint8_t* mask = Store.data() + entry->maskOffset;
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
    return Store.data() + entry->edgeOffset;
}

void PrepareAllGlyphs() {
    if (!FontReady()) return;
    int used = 0;
    for (int b = 0x20; b <= 0xFF; b++) {
        unsigned char one = static_cast<unsigned char>(b);
        GlyphFor(DecodeCp932(&one, 1, &used));
    }
    for (int lead = 0x81; lead <= 0xFC; lead++) {
        for (int trail = 0x40; trail <= 0xFC; trail++) {
            unsigned char pair[2] = {static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)};
            uint32_t code = DecodeCp932(pair, 2, &used);
            if (used == 2) GlyphFor(code);
        }
    }
}

}  // namespace kitdraw
