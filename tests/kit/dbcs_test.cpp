// The double-byte character services under each character set index.
#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "kit/kit_files.h"

namespace {

// Sets KitCharSetIndex for one test and puts it back.
struct CharSetScope {
    int saved;
    explicit CharSetScope(int index) : saved(KitCharSetIndex) { KitCharSetIndex = index; }
    ~CharSetScope() { KitCharSetIndex = saved; }
};

TEST(Dbcs, PathsHereHaveNoLeadBytes) { EXPECT_EQ(KitCharSetIndex, KitCharSetNone); }

TEST(Dbcs, LeadBytesFollowTheRuleOfEachIndex) {
    struct Case {
        unsigned char byte;
        bool shiftJis;  // indexes 0 and 1
        bool allHigh;   // indexes 2, 3, 4
    } cases[] = {
        {0x00, false, false}, {0x5C, false, false}, {0x7F, false, false}, {0x80, false, true},
        {0x81, true, true},   {0x9F, true, true},   {0xA0, false, true},  {0xA1, false, true},
        {0xDF, false, true},  {0xE0, true, true},   {0xFC, true, true},   {0xFD, false, true},
        {0xFF, false, true},
    };
    for (const Case& c : cases) {
        char text[2] = {static_cast<char>(c.byte), 0};
        for (int index : {0, 1}) EXPECT_EQ(KitIsLeadByte(text, index) != 0, c.shiftJis) << int(c.byte);
        for (int index : {2, 3, 4}) EXPECT_EQ(KitIsLeadByte(text, index) != 0, c.allHigh) << int(c.byte);
        EXPECT_EQ(KitIsLeadByte(text, KitCharSetNone), 0) << int(c.byte);
    }
}

TEST(Dbcs, CharKindWalksWholeCharactersFromTheStart) {
    // "表\a": 表 is 0x95 0x5C, its trail byte the code of '\'.
    const char* text = "\x95\x5C\\a";
    struct Case {
        int index;
        int sjis, none;
    } cases[] = {{0, 1, 0}, {1, 2, 0}, {2, 0, 0}, {3, 0, 0}, {4, -1, -1}, {99, -1, -1}, {-1, -1, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(KitCharKindAt(text, c.index, 1), c.sjis) << c.index;
        EXPECT_EQ(KitCharKindAt(text, c.index, KitCharSetNone), c.none) << c.index;
    }
    // Half-width katakana 0xB1 is a lead byte only for indexes 2 to 4.
    EXPECT_EQ(KitCharKindAt("\xB1" "a", 1, 1), 0);
    EXPECT_EQ(KitCharKindAt("\xB1" "a", 1, 2), 2);
    // A pair decides the next: 0x95 after a lead byte is a trail byte here.
    EXPECT_EQ(KitCharKindAt("\x82\x95\x5C", 2, 1), 0);
    // A lead byte before the NUL stands alone; the walk never passes the NUL.
    EXPECT_EQ(KitCharKindAt("a\x82", 1, 1), 1);
    EXPECT_EQ(KitCharKindAt("a\x82", 2, 1), -1);
    EXPECT_EQ(KitCharKindAt(nullptr, 0, 1), -1);
}

TEST(Dbcs, FindCharSkipsTrailBytesUnderTheKitsIndex) {
    const char* text = "\x95\x5C\\x";
    {
        CharSetScope scope(1);
        EXPECT_EQ(KitFindChar(text, '\\'), text + 2);
        EXPECT_EQ(KitFindChar("\x95\x5C", '\\'), nullptr);
        EXPECT_EQ(KitFindChar("ab\x95", '/'), nullptr);  // lone lead byte at the end
    }
    EXPECT_EQ(KitFindChar(text, '\\'), text + 1);  // UTF-8 paths: no pairs
    const char* both = "a/b\\c";
    EXPECT_EQ(KitFindChar(both, '/'), both + 1);
    EXPECT_EQ(KitFindChar(both, '\\'), both + 3);
    EXPECT_EQ(KitFindChar(nullptr, '/'), nullptr);
}

TEST(Dbcs, UpperCaseLeavesDoubleByteCharactersAlone) {
    struct Case {
        int index;
        const char* in;
        const char* out;
    } cases[] = {
        // 0x82 0x61 is one character under code page 932: its 'a' stays.
        {1, "a\x82" "ab", "A\x82" "aB"},
        {2, "a\xB1" "ab", "A\xB1" "aB"},
        {1, "a\xB1" "ab", "A\xB1" "AB"},
        {KitCharSetNone, "a\x82" "ab", "A\x82" "AB"},
        {1, "ab\x82", "AB\x82"},
        {1, "z:\\data\\x.png", "Z:\\DATA\\X.PNG"},
    };
    for (const Case& c : cases) {
        CharSetScope scope(c.index);
        // Exactly sized on the heap, so a scan past the NUL is caught.
        size_t n = std::strlen(c.in) + 1;
        char* text = static_cast<char*>(std::malloc(n));
        std::memcpy(text, c.in, n);
        KitUpperCase(text);
        EXPECT_STREQ(text, c.out) << c.in << " index " << c.index;
        std::free(text);
    }
    KitUpperCase(nullptr);
}

}  // namespace
