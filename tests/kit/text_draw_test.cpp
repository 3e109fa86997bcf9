// Text in the default font from Shift-JIS bytes: widths that match the drawing,
// the cell's place, colour under brightness and blend, edges, formatting and
// bytes that are not code page 932.
#include <climits>
#include <functional>
#include <string>

#include "common/sjis.h"
#include "draw_test_support.h"
#include "kit/text_font.h"

namespace {

using TextTest = DrawTest;

const unsigned White = 0xFFFFFF;

struct Ink {
    int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
    bool any() const { return left <= right; }
};

// The bounding box of every pixel that differs from black.
Ink InkBox() {
    Ink ink;
    for (int y = 0; y < KitScreenHeight; y++)
        for (int x = 0; x < KitScreenWidth; x++)
            if (KitFramePixels()[y * KitScreenWidth + x]) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

// 2 for a Shift-JIS lead byte, else 1: where the cuts between characters fall.
size_t CharacterLength(char byte) {
    unsigned char b = static_cast<unsigned char>(byte);
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC) ? 2 : 1;
}

std::vector<uint32_t> Snapshot() {
    return std::vector<uint32_t>(KitFramePixels(), KitFramePixels() + 640 * 480);
}

int Measure(const std::string& text) {
    return MeasureText(text.c_str(), int(text.size()), 0);
}

struct TextCase {
    const char* name;
    std::string text;
    int width;  // IPAGothic: 8 pixels for single-byte characters, 16 for double-byte
};

std::vector<TextCase> TextCases() {
    return {
        {"ascii", "Score 12345", 11 * 8},
        {"descenders and tall marks", "gjpqy()|_^Q", 11 * 8},
        {"kana", "\x82\xa0\x82\xa2", 2 * 16},                     // あい
        {"halfwidth katakana", "\xb6\xc0\xb6\xc5", 4 * 8},         // ｶﾀｶﾅ
        {"mixed", "\x83\x89\x83\x93\x83\x4e 3\x88\xca", 3 * 16 + 2 * 8 + 16},  // ランク 3位
        {"punctuation", "\x81\x45\x81\x48\x81\x49(Esc)", 3 * 16 + 5 * 8},     // ・？！(Esc)
        {"kanji", "\x8d\xc4\x8a\x4a\x97\xfb\x8f\x4b\x81\x40\x81\x9a", 6 * 16},  // 再開練習　★
    };
}

TEST(TextFontTest, JapaneseFontIsFoundAndSixteenPixelsHigh) {
    ASSERT_TRUE(kitdraw::FontReady()) << "no font with Japanese characters (fonts-ipafont-gothic)";
    EXPECT_EQ(QueryFontSize(), 16);
}

TEST(TextFontTest, TheCasesHoldTheirTexts) {
    // The escaped bytes are the texts their comments name.
    EXPECT_EQ(TextCases()[2].text, Cp932("あい"));
    EXPECT_EQ(TextCases()[3].text, Cp932("ｶﾀｶﾅ"));
    EXPECT_EQ(TextCases()[4].text, Cp932("ランク 3位"));
    EXPECT_EQ(TextCases()[5].text, Cp932("・？！(Esc)"));
    EXPECT_EQ(TextCases()[6].text, Cp932("再開練習　★"));
}

TEST_F(TextTest, MeasuredWidthIsTheDrawnAdvance) {
    for (const TextCase& c : TextCases()) {
        const int width = Measure(c.text);
        EXPECT_EQ(width, c.width) << c.name;

        // The ink lies inside the measured cell: [x, x + width) x [y, y + 16).
        ClearScreen(nullptr);
        ASSERT_EQ(DrawTextAt(100, 200, c.text.c_str(), White, 0), 0);
        Ink ink = InkBox();
        ASSERT_TRUE(ink.any()) << c.name;
        EXPECT_GE(ink.left, 100) << c.name;
        EXPECT_LT(ink.right, 100 + width) << c.name;
        EXPECT_GT(ink.right, 100 + width - 8) << c.name;  // the last glyph reaches its end
        EXPECT_GE(ink.top, 200) << c.name;
        EXPECT_LT(ink.bottom, 200 + 16) << c.name;

        // The text drawn in two halves, the second at the first's measured
        // width, is the same picture as drawn whole: the pen moves exactly by
        // what MeasureText says.
        const std::vector<uint32_t> whole = Snapshot();
        for (size_t cut = CharacterLength(c.text[0]); cut < c.text.size(); cut += CharacterLength(c.text[cut])) {
            ClearScreen(nullptr);
            DrawTextAt(100, 200, c.text.substr(0, cut).c_str(), White, 0);
            DrawTextAt(100 + Measure(c.text.substr(0, cut)), 200, c.text.substr(cut).c_str(), White, 0);
            EXPECT_TRUE(Snapshot() == whole) << c.name << " cut at " << cut;
        }
    }
}

TEST_F(TextTest, MeasureStopsAtLengthAndAtTheEnd) {
    const std::string text = "ABCDEF";
    EXPECT_EQ(MeasureText(text.c_str(), 3, 0), 24);
    EXPECT_EQ(MeasureText("AB\0CD", 5, 0), 16);
    EXPECT_EQ(MeasureText(text.c_str(), 0, 0), 0);
    EXPECT_EQ(MeasureText(text.c_str(), -4, 0), 0);
    EXPECT_EQ(MeasureText(nullptr, 4, 0), 0);
    // A length that ends inside a double-byte character counts its lead byte as
    // one undecodable character ('?', 8 pixels), never reading past the length.
    EXPECT_EQ(MeasureText("\x82\xa0\x82\xa2", 3, 0), 16 + 8);
}

TEST_F(TextTest, CentredTextByTheConvention) {
    // A caption centred on (cx, cy): top-left (cx - w/2, cy - h/2).
    const std::string caption = Cp932("タイトルへ");
    ASSERT_EQ(caption, "\x83\x5e\x83\x43\x83\x67\x83\x8b\x82\xd6");
    const int w = Measure(caption), h = QueryFontSize();
    EXPECT_EQ(w, 80);
    DrawTextAt(445 - w / 2, 200 - h / 2, caption.c_str(), White, 0);
    Ink ink = InkBox();
    EXPECT_GE(ink.left, 405);
    EXPECT_LT(ink.right, 485);
    EXPECT_GE(ink.top, 192);
    EXPECT_LT(ink.bottom, 208);
}

TEST_F(TextTest, ColourBrightnessAndBlend) {
    const char* block = "\x81\xa1";  // ■: fully covered pixels in its middle
    DrawTextAt(0, 0, block, PackColor(200, 100, 50), 0);
    EXPECT_EQ(Pixel(8, 8), 0xC86432u);

    ClearScreen(nullptr);
    SetBrightness(128, 255, 0);
    DrawTextAt(0, 0, block, PackColor(200, 100, 50), 0);
    EXPECT_EQ(Pixel(8, 8), (Scaled(200, 128) << 16) | (100u << 8));

    SetBrightness(255, 255, 255);
    Fill(0x0000FF);
    SetBlend(1, 112);
    DrawTextAt(0, 0, block, White, 0);
    EXPECT_EQ(Pixel(8, 8), ExpectedMix(0xFFFFFF, 0x0000FF, 112));
    // Antialiased edges: some pixels lie between the colours.
    SetBlend(0, 0);
    ClearScreen(nullptr);
    DrawTextAt(0, 0, "\x82\xa0", White, 0);  // あ
    int partial = 0;
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) partial += Pixel(x, y) != 0 && Pixel(x, y) != 0xFFFFFF;
    EXPECT_GT(partial, 0);
}

TEST_F(TextTest, EdgeColourOutlinesTheText) {
    const std::string text = "Ab\x82\xa0";
    DrawTextAt(100, 100, text.c_str(), White, 0);
    const Ink plain = InkBox();
    const std::vector<uint32_t> plainFrame = Snapshot();
    ClearScreen(nullptr);
    DrawTextAt(100, 100, text.c_str(), White, PackColor(255, 0, 0));
    const Ink edged = InkBox();
    // One pixel further on each side, in the edge colour there.
    EXPECT_EQ(edged.left, plain.left - 1);
    EXPECT_EQ(edged.right, plain.right + 1);
    EXPECT_EQ(edged.top, plain.top - 1);
    EXPECT_EQ(edged.bottom, plain.bottom + 1);
    int red = 0;  // mostly edge: red well above green
    for (uint32_t p : Snapshot()) red += ((p >> 16) & 255) > ((p >> 8) & 255) + 64;
    EXPECT_GT(red, 30);
    // Fully covered glyph pixels keep the text colour.
    for (int i = 0; i < 640 * 480; i++) {
        if (plainFrame[i] == 0xFFFFFF) {
            ASSERT_EQ(KitFramePixels()[i], 0xFFFFFFu) << i;
        }
    }
    EXPECT_EQ(Measure(text), 32);
}

TEST_F(TextTest, FormattedTextIsFormattedThenDrawn) {
    DrawTextAt(50, 60, "12345", White, 0);
    const std::vector<uint32_t> direct = Snapshot();
    ClearScreen(nullptr);
    EXPECT_EQ(DrawFormattedText(50, 60, White, "%d", 12345), 0);
    EXPECT_TRUE(Snapshot() == direct);
    EXPECT_EQ(MeasureFormattedText("%d", 12345), 40);
    EXPECT_EQ(MeasureFormattedText("%05d", 42), 40);
    // The result scene's caption: "%d位にランクインしました！" with rank 3.
    const std::string format = Cp932("%d位にランクインしました！");
    ASSERT_EQ(format, "%d\x88\xca\x82\xc9\x83\x89\x83\x93\x83\x4e\x83\x43\x83\x93\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81\x49");
    EXPECT_EQ(MeasureFormattedText(format.c_str(), 3), 8 + 12 * 16);
    // A very long result is cut, not overrun.
    std::string longFormat(3000, 'W');
    EXPECT_GT(MeasureFormattedText((longFormat + "%d").c_str(), 7), 0);
    EXPECT_EQ(DrawFormattedText(0, 0, White, (longFormat + "%d").c_str(), 7), 0);
}

TEST_F(TextTest, ShiftJisFormatsTakeShiftJisArgumentsAndPadding) {
    // The formats of the title hint, the practice and tutorial hints and the
    // bonus page counter: Shift-JIS around the conversions, a Shift-JIS text for
    // %s, a blank for the %2d of a one-digit value.
    const std::string tips = Cp932("TIPS:あと%2d秒でデモプレイが始まります。");
    const std::string practice = Cp932("練習モード：スペースキーで%s"), nextBall = Cp932("次の玉を追加");
    const std::string tutorial = Cp932("左ｸﾘｯｸで%s"), pause = Cp932("一時停止");
    struct Case {
        std::string expected;
        int measured;
        std::function<int(int, int)> draw;  // at (x, y)
    } cases[] = {
        {Cp932("TIPS:あと 5秒でデモプレイが始まります。"), MeasureFormattedText(tips.c_str(), 5),
         [&](int x, int y) { return DrawFormattedText(x, y, White, tips.c_str(), 5); }},
        {Cp932("練習モード：スペースキーで次の玉を追加"), MeasureFormattedText(practice.c_str(), nextBall.c_str()),
         [&](int x, int y) { return DrawFormattedText(x, y, White, practice.c_str(), nextBall.c_str()); }},
        {Cp932("左ｸﾘｯｸで一時停止"), MeasureFormattedText(tutorial.c_str(), pause.c_str()),
         [&](int x, int y) { return DrawFormattedText(x, y, White, tutorial.c_str(), pause.c_str()); }},
        {"1/6", MeasureFormattedText("%d/%d", 1, 6),
         [&](int x, int y) { return DrawFormattedText(x, y, White, "%d/%d", 1, 6); }},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.measured, Measure(c.expected)) << c.expected;
        ClearScreen(nullptr);
        DrawTextAt(10, 470 - 16, c.expected.c_str(), White, 0);
        const std::vector<uint32_t> direct = Snapshot();
        ClearScreen(nullptr);
        EXPECT_EQ(c.draw(10, 470 - 16), 0);
        EXPECT_TRUE(Snapshot() == direct) << c.expected;
    }
}

TEST_F(TextTest, BytesOutsideCodePage932DoNotBreakText) {
    // A lone lead byte at the end, a lead byte before a byte that cannot
    // follow it, undefined single bytes: each becomes one '?' and the rest of
    // the text still shows in place.
    struct Case { std::string text; std::string same; } cases[] = {
        {"A\x82", "A?"},
        {"A\x82\x20" "B", "A? B"},
        {"\xff" "B", "?B"},
        {"\x85\x40Z", "?@Z"},   // 0x8540 is not defined: '?' then '@' (0x40) alone
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Measure(c.text), Measure(c.same)) << c.same;
        ClearScreen(nullptr);
        DrawTextAt(10, 10, c.text.c_str(), White, 0);
        const std::vector<uint32_t> got = Snapshot();
        ClearScreen(nullptr);
        DrawTextAt(10, 10, c.same.c_str(), White, 0);
        EXPECT_TRUE(Snapshot() == got) << c.same;
    }
}

TEST_F(TextTest, TextIsClippedAnywhere) {
    const std::string text = Cp932("ランキング Ranking");
    const int positions[][2] = {{-20, -8}, {630, 470}, {-100000, 5}, {5, 479},
                                {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MAX - 5, 0}, {0, INT_MIN + 3}};
    for (const auto& p : positions) {
        EXPECT_EQ(DrawTextAt(p[0], p[1], text.c_str(), White, PackColor(0, 0, 255)), 0);
    }
    // Only the four near positions can show anything.
    ClearScreen(nullptr);
    DrawTextAt(INT_MAX, 0, text.c_str(), White, 1);
    DrawTextAt(INT_MIN, 0, text.c_str(), White, 1);
    DrawTextAt(0, INT_MIN, text.c_str(), White, 1);
    EXPECT_EQ(LitPixels(), 0);
    EXPECT_EQ(DrawTextAt(0, 0, nullptr, White, 0), -1);
    EXPECT_EQ(DrawTextAt(0, 0, "", White, 0), 0);
    EXPECT_EQ(LitPixels(), 0);
}

TEST_F(TextTest, ManyDifferentCharactersStayCorrect) {
    // More distinct characters than a small glyph store keeps: the cache
    // starts again, again and again, and widths and pictures, edges included,
    // stay what they are with the whole store.
    DrawTextAt(0, 0, "\x8a\xbf\x8e\x9a", White, 0);  // 漢字
    const std::vector<uint32_t> first = Snapshot();
    std::string all;
    for (int lead = 0x88; lead <= 0x9F; lead++)
        for (int trail = 0x40; trail <= 0xFC; trail++)
            if (trail != 0x7F) all += char(lead), all += char(trail);
    const int width = Measure(all);
    EXPECT_GT(width, int(all.size() / 2) * 8);
    ClearScreen(nullptr);
    for (int row = 0; row < 20; row++) DrawTextAt(0, row * 20, all.substr(row * 440, 70).c_str(), White, 1);
    const std::vector<uint32_t> edged = Snapshot();

    kitdraw::LimitGlyphStore(64 * 1024);
    const int restarts = kitdraw::GlyphCacheNow().restarts;
    EXPECT_EQ(Measure(all), width);
    for (size_t at = 0; at < all.size(); at += 200) DrawTextAt(0, 100, all.substr(at, 200).c_str(), White, 1);
    EXPECT_GT(kitdraw::GlyphCacheNow().restarts, restarts + 10);
    ClearScreen(nullptr);
    DrawTextAt(0, 0, "\x8a\xbf\x8e\x9a", White, 0);
    EXPECT_TRUE(Snapshot() == first);
    ClearScreen(nullptr);
    for (int row = 0; row < 20; row++) DrawTextAt(0, row * 20, all.substr(row * 440, 70).c_str(), White, 1);
    EXPECT_TRUE(Snapshot() == edged);
    EXPECT_EQ(Measure(all), width);
    kitdraw::LimitGlyphStore(0);
}

}  // namespace
