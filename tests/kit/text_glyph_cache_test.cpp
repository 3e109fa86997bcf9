// The glyph cache: glyphs rendered on first use and not while the game loads,
// every character of code page 932 held at once (no emptying, no failure in
// FreeType's arena), and FreeType out of memory: new glyphs come out blank in
// their place, and render again once memory is back.
#include <set>
#include <string>
#include <vector>

#include "draw_test_support.h"
#include "kit/text_font.h"
#include "kit/text_sjis.h"

namespace {

class GlyphCacheTest : public DrawTest {
protected:
    // Font memory is switched back on before the base teardown, so a test that stops early while
    // failure is on does not leave FreeType refusing allocations in later tests.
    void TearDown() override {
        kitdraw::FailFontMemory(false);
        DrawTest::TearDown();
    }
    // The whole frame is copied, so two drawings can be compared pixel for pixel.
    static std::vector<uint32_t> Snapshot() {
        return std::vector<uint32_t>(KitFramePixels(), KitFramePixels() + KitScreenWidth * KitScreenHeight);
    }
};

TEST_F(GlyphCacheTest, GlyphsAreRenderedOnFirstUseNotWhileLoading) {
    ASSERT_TRUE(kitdraw::FontReady());
    // Emptying the cache first means the glyph count reflects only what this test renders.
    kitdraw::EmptyGlyphCache();
    KitPrepareForFrames();
    const int prepared = kitdraw::GlyphCacheNow().glyphs;
    EXPECT_LE(prepared, 1);  // at most the one that sets FreeType up

    const char* text = "\x82\xa0\x82\xa2" "A";  // あいA
    // 16 + 16 + 8 = 40; measuring alone renders the three glyphs, so the count grows by exactly 3.
    EXPECT_EQ(MeasureText(text, 5, 0), 40);
    EXPECT_EQ(kitdraw::GlyphCacheNow().glyphs, prepared + 3);
    const size_t used = kitdraw::GlyphCacheNow().storeUsed;
    // Drawing the same characters, in another order as well, must add no glyph and no store bytes:
    // every one is found in the cache.
    DrawTextAt(10, 10, text, 0xFFFFFF, 0);
    DrawTextAt(10, 40, "A\x82\xa0", 0xFFFFFF, 0);
    EXPECT_EQ(kitdraw::GlyphCacheNow().glyphs, prepared + 3);
    EXPECT_EQ(kitdraw::GlyphCacheNow().storeUsed, used);
    EXPECT_GT(LitPixels(), 0);
}

TEST_F(GlyphCacheTest, EveryCodePage932CharacterFitsAtOnce) {
    ASSERT_TRUE(kitdraw::FontReady());
    kitdraw::EmptyGlyphCache();
    const kitdraw::GlyphCacheFigures before = kitdraw::GlyphCacheNow();
    std::set<uint32_t> codes;
    int inked = 0;
    // The lambda decodes one candidate and keeps it only when the decoder used every byte given,
    // so a lead byte alone or a pair that is not a character is skipped; the set counts distinct
    // codes for the glyph total.
    auto take = [&](const unsigned char* bytes, int length) {
        int used = 0;
        const uint32_t code = kitdraw::DecodeCp932(bytes, length, &used);
        if (used != length) return;
        codes.insert(code);
        const kitdraw::Glyph* glyph = kitdraw::GlyphFor(code);
        ASSERT_NE(glyph, nullptr);
        // The edge mask is built too, so the store must hold outlines as well as plain glyphs.
        kitdraw::EdgeMaskOf(glyph);
        if (glyph->width > 0) {
            ++inked;
            EXPECT_NE(glyph->edgeOffset, 0u) << "no room for the edge of " << code;
        }
    };
    for (int b = 0x20; b <= 0xFF; b++) {
        const unsigned char one = static_cast<unsigned char>(b);
        take(&one, 1);
    }
    // Every lead and trail pair in these ranges is tried, including ones that are not characters;
    // the lambda filters them.
    for (int lead = 0x81; lead <= 0xFC; lead++)
        for (int trail = 0x40; trail <= 0xFC; trail++) {
            const unsigned char pair[2] = {static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)};
            take(pair, 2);
        }
    const kitdraw::GlyphCacheFigures after = kitdraw::GlyphCacheNow();
    EXPECT_GT(codes.size(), 7000u);
    EXPECT_GT(inked, 7000);
    // All held at once: never emptied, nothing refused by FreeType's arena.
    EXPECT_EQ(after.restarts, before.restarts);
    // One glyph per distinct code means no code was cached twice and none was dropped.
    EXPECT_EQ(after.glyphs, int(codes.size()));
    EXPECT_LE(after.storeUsed, after.storeSize);
    EXPECT_EQ(after.fontMemoryFailures, before.fontMemoryFailures);
    EXPECT_LT(after.fontMemoryPeak, after.fontMemorySize);
    RecordProperty("glyphs", after.glyphs);
    RecordProperty("store_bytes_used", static_cast<int>(after.storeUsed));
    RecordProperty("font_memory_peak", static_cast<int>(after.fontMemoryPeak));
    std::printf("%d glyphs, %zu of %zu store bytes, FreeType peak %zu of %zu bytes\n", after.glyphs,
                after.storeUsed, after.storeSize, after.fontMemoryPeak, after.fontMemorySize);
}

TEST_F(GlyphCacheTest, WithoutFontMemoryNewGlyphsAreBlankInTheirPlace) {
    ASSERT_TRUE(kitdraw::FontReady());
    // Two single-byte letters, two kanji and a half-width kana: 8 + 8 + 16 + 16 + 8 = 56 pixels.
    const std::string text = "Ab\x8a\xbf\x8e\x9a\xb6";  // Ab漢字ｶ
    const int width = MeasureText(text.c_str(), int(text.size()), 0);
    ASSERT_EQ(width, 8 + 8 + 16 + 16 + 8);
    DrawTextAt(20, 20, text.c_str(), 0xFFFFFF, PackColor(255, 0, 0));
    const std::vector<uint32_t> reference = Snapshot();

    // With the cache empty, every glyph of the text has to be rendered again while memory fails.
    kitdraw::EmptyGlyphCache();
    const long failures = kitdraw::GlyphCacheNow().fontMemoryFailures;
    kitdraw::FailFontMemory(true);
    ClearScreen(nullptr);
    EXPECT_EQ(DrawTextAt(20, 20, text.c_str(), 0xFFFFFF, PackColor(255, 0, 0)), 0);
    // No ink but the same width: the failed glyphs keep their advance and only their picture is
    // blank.
    EXPECT_EQ(LitPixels(), 0);
    EXPECT_EQ(MeasureText(text.c_str(), int(text.size()), 0), width);
    EXPECT_GT(kitdraw::GlyphCacheNow().fontMemoryFailures, failures);

    // Memory back: the same text, rendered afresh, is the same picture.
    kitdraw::FailFontMemory(false);
    // The cache is emptied again so the blank glyphs from the failure are thrown away and rendered
    // afresh.
    kitdraw::EmptyGlyphCache();
    ClearScreen(nullptr);
    DrawTextAt(20, 20, text.c_str(), 0xFFFFFF, PackColor(255, 0, 0));
    EXPECT_TRUE(Snapshot() == reference);
}

}  // namespace
