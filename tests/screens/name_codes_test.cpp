// The name code set against iconv's code page 932, the keyboard's pages, and
// the turning of codes into text.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/sjis.h"
#include "kit/kit.h"
#include "kit/kit_headless.h"
#include "screens/name_codes.h"

namespace {

// UTF-8 characters, one per entry, split at character boundaries.
std::vector<std::string> Characters(const std::string& utf8) {
    std::vector<std::string> out;
    for (size_t i = 0; i < utf8.size();) {
        unsigned char lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte alone sets the length: below 0x80 one byte, below 0xE0 two, below 0xF0
        // three, else four; for example 'ａ' starts with 0xEF, so it is taken as three bytes.
        size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        out.push_back(utf8.substr(i, n));
        i += n;
    }
    return out;
}

// The characters of codes 0 to 236, in code order.
const char* const CodeRanges[] = {
    "ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ",
    "ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ",
    "１２３４５６７８９０",
    "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん",
    "ぁぃぅぇぉっゃゅょ",
    "アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワヲン",
    "ァィゥェォッャュョ",
    "゛゜ー！”＃＄％＆’（）＝－～＾｜￥＠‘「｛」｝；＋：＊＜、＞。？・＿／＼，．　●○◎▲△▼▽■□◆◇♪♭♯♂♀※←→↑↓『』［］",
};

TEST(NameCodes, EveryCodeIsItsCodePage932Character) {
    std::vector<std::string> all;
    for (const char* range : CodeRanges) {
        for (const std::string& c : Characters(range)) all.push_back(c);
    }
    // The eight ranges, taken in order, must hold exactly one character per code, so a missing or
    // extra character shifts every later code and fails here first.
    ASSERT_EQ(all.size(), static_cast<size_t>(NameCodeCount));
    for (int code = 0; code < NameCodeCount; code++) {
        // Each code is a full-width character, so its code page 932 form must be exactly two
        // bytes.
        std::string expected = Cp932(all[code]);
        ASSERT_EQ(expected.size(), 2u) << code;
        ASSERT_NE(NameCharacters[code], nullptr) << code;
        EXPECT_EQ(std::string(NameCharacters[code]), expected) << "code " << code << " " << all[code];
    }
    // Codes from NameCodeCount up to 255 have no character and must stay null.
    for (int code = NameCodeCount; code < 256; code++) {
        EXPECT_EQ(NameCharacters[code], nullptr) << code;
    }
    // The three easily confused ones, by their bytes.
    EXPECT_EQ(std::string(NameCharacters[185]), "\x81\x7c");
    EXPECT_EQ(std::string(NameCharacters[186]), "\x81\x60");
    EXPECT_EQ(std::string(NameCharacters[211]), "\x81\x40");
}

// The four pages as a player sees them, '_' for a cell without a key.
const char* const Pages[KeyboardPageCount][KeyboardRows] = {
    {"゛ぁんわらやまはなたさかあ", "゜ぃっ_り_みひにちしきい", "ーぅゃ_るゆむふぬつすくう", "～ぇゅ_れ_めへねてせけえ",
     "　ぉょをろよもほのとそこお"},
    {"゛ァンワラヤマハナタサカア", "゜ィッ_リ_ミヒニチシキイ", "ーゥャ_ルユムフヌツスクウ", "～ェュ_レ_メヘネテセケエ",
     "　ォョヲロヨモホノトソコオ"},
    {"１２３４５６７８９０．，　", "ａｂｃｄｅｆｇｈｉｊｋｌｍ", "ｎｏｐｑｒｓｔｕｖｗｘｙｚ", "ＡＢＣＤＥＦＧＨＩＪＫＬＭ",
     "ＮＯＰＱＲＳＴＵＶＷＸＹＺ"},
    {"　゛゜ー！”＃＄％＆’（）", "＝－～＾｜￥＠‘「」｛｝；", "『』［］＋：＊＜＞、。？・", "＿／＼，．●○◎▲△▼▽■",
     "□◆◇♪♭♯♂♀※←→↑↓"},
};

TEST(NameCodes, KeyboardPagesShowTheirCharacters) {
    for (int page = 0; page < KeyboardPageCount; page++) {
        for (int row = 0; row < KeyboardRows; row++) {
            std::vector<std::string> cells = Characters(Pages[page][row]);
            // Each row string has thirteen characters, counting '_' cells, so it must split into
            // exactly KeyboardColumns cells.
            ASSERT_EQ(cells.size(), static_cast<size_t>(KeyboardColumns)) << page << " " << row;
            for (int column = 0; column < KeyboardColumns; column++) {
                uint8_t code = KeyboardLayout[page][row][column];
                SCOPED_TRACE(testing::Message() << "page " << page << " row " << row << " column " << column);
                if (cells[column] == "_") {
                    EXPECT_EQ(code, NameEmptyCode);
                } else {
                    // This guards the NameCharacters lookup on the next line, which would index
                    // past the table for an out-of-range code.
                    ASSERT_LT(code, NameCodeCount);
                    EXPECT_EQ(std::string(NameCharacters[code]), Cp932(cells[column]));
                }
            }
        }
    }
}

TEST(NameCodes, EveryCodeHasAKeyAndSharedKeysStandOnTheirPages) {
    // The vector is sized 256 so that any uint8_t code, NameEmptyCode included, can be used as an
    // index; bit p is set when the code appears on page p.
    std::vector<int> pagesOf(256, 0);  // a bit per page
    for (int page = 0; page < KeyboardPageCount; page++) {
        for (int row = 0; row < KeyboardRows; row++) {
            for (int column = 0; column < KeyboardColumns; column++) {
                uint8_t code = KeyboardLayout[page][row][column];
                ASSERT_TRUE(code < NameCodeCount || code == NameEmptyCode);
                pagesOf[code] |= 1 << page;
            }
        }
    }
    // Every code must be reachable from at least one page.
    for (int code = 0; code < NameCodeCount; code++) EXPECT_NE(pagesOf[code], 0) << code;
    // 0xF is all four pages; 211 is the ideographic space, which has a key on each page.
    EXPECT_EQ(pagesOf[211], 0xF);
    // 0xB is pages 0, 1 and 3: these codes (゛, ゜, ー and, by the symbol range, 186 = ～) are on both
    // kana pages and the symbols page.
    for (int code : {172, 173, 174, 186}) EXPECT_EQ(pagesOf[code], 0xB) << code;
    // 0xC is pages 2 and 3: codes 209 and 210 are the full-width comma and period, on the
    // alphanumeric and symbol pages.
    for (int code : {209, 210}) EXPECT_EQ(pagesOf[code], 0xC) << code;
}

TEST(NameCodes, ButtonCaptions) {
    const char* captions[KeyboardButtonCount] = {"ひらがな", "カタカナ", "英数字", "記号", "戻る", "決定"};
    for (int i = 0; i < KeyboardButtonCount; i++) {
        EXPECT_EQ(std::string(KeyboardButtonCaptions[i]), Cp932(captions[i])) << i;
    }
}

// Pads the codes to NameMaxLength with NameEmptyCode, the way a stored name is laid out; for
// example {62} becomes 62 followed by empty codes.
std::vector<uint8_t> Name(std::vector<uint8_t> codes) {
    codes.resize(NameMaxLength, NameEmptyCode);
    return codes;
}

TEST(NameCodes, CodesToText) {
    struct Case {
        const char* what;
        std::vector<uint8_t> codes;
        const char* utf8;
    };
    const Case cases[] = {
        {"empty name", Name({}), ""},
        {"default name", Name({62, 62, 62, 62}), "ああああ"},
        {"a gap is closed", Name({0, 255, 1}), "ａｂ"},
        {"codes without a character are skipped", Name({240, 26, 237, 254, 27}), "ＡＢ"},
        {"the ideographic space is a character", Name({211}), "　"},
        {"fifteen characters",
         {117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131},
         "アイウエオカキクケコサシスセソ"},
    };
    for (const Case& c : cases) {
        char out[NameTextSize];
        // Pre-filling with 'x' means a terminator the function fails to write shows up as stray
        // characters, instead of passing by chance on a zeroed buffer.
        std::memset(out, 'x', sizeof out);
        NameCodesToText(out, sizeof out, c.codes.data(), static_cast<int>(c.codes.size()));
        EXPECT_EQ(std::string(out), Cp932(c.utf8)) << c.what;
    }
    char out[NameTextSize];
    const uint8_t some[2] = {0, 1};
    // A count of zero or a negative count must still write an empty, terminated string.
    NameCodesToText(out, sizeof out, some, 0);
    EXPECT_STREQ(out, "");
    NameCodesToText(out, sizeof out, some, -3);
    EXPECT_STREQ(out, "");
}

// A buffer too small for the text ends before the character that does not fit,
// never past its size.
TEST(NameCodes, TextIsCutToItsBuffer) {
    const uint8_t codes[3] = {0, 1, 2};
    char out[8];
    std::memset(out, 'x', sizeof out);
    // With a size of 6, "ａｂ" takes four bytes plus the terminator, which is five; 'ｃ' would need
    // seven, so it is dropped whole rather than split.
    NameCodesToText(out, 6, codes, 3);
    EXPECT_EQ(std::string(out), Cp932("ａｂ"));
    // The byte just past the given size must stay untouched.
    EXPECT_EQ(out[6], 'x');
    // A size of one leaves room for the terminator only.
    NameCodesToText(out, 1, codes, 3);
    EXPECT_STREQ(out, "");
}

// Fifteen characters take 30 bytes; the space measures as one full-width
// character although it draws nothing.
TEST(NameCodes, SpaceMeasuresAsAFullWidthCharacter) {
    // MeasureText needs an initialised kit, so the headless kit is started first and shut down at
    // the end.
    KitUseHeadless(1);
    SetWindowTitle("Vantrel name codes test");
    ASSERT_NE(KitInit(), -1);
    char space[NameTextSize];
    const uint8_t code[1] = {211};
    NameCodesToText(space, sizeof space, code, 1);
    EXPECT_EQ(std::strlen(space), 2u);
    // Code 62 is あ, as the default name case shows, so the space must measure the same width as a
    // drawn full-width character.
    EXPECT_EQ(MeasureText(space, 2, 0), MeasureText(NameCharacters[62], 2, 0));
    EXPECT_GT(MeasureText(space, 2, 0), 0);
    KitShutdown();
}

}  // namespace
