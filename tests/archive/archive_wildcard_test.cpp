// Wildcard matching of names inside archives: the listing's rules (no
// backtracking after '*', pairs of double-byte characters) and the ends of
// both strings, which are never passed.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "archive/archive_wildcard.h"

namespace {

struct WildcardCase {
    int charSetIndex;
    const char* name;
    const char* pattern;
    int expected;
};

TEST(MatchWildcard, FollowsTheListingRules) {
    const WildcardCase cases[] = {
        {0, "", "", 0},
        {0, "A", "", -1},
        {0, "A.B", "*", 0},
        {0, ".", "*", 0},
        {0, "BALLS.PNG", "BALLS.PNG", 0},
        {0, "BALLS.PNG", "BALLS.PN", -1},
        {0, "BALLS.PN", "BALLS.PNG", -1},
        {0, "BALLS.PNG", "*.PNG", 0},
        {0, "BALLS.PNG.TXT", "*.PNG", -1},  // '*' stops at the first '.'
        {0, "TITLE.PNG", "T*.PNG", 0},
        // *.* needs a byte behind the first dot.
        {0, "A.B", "*.*", 0},
        {0, "..", "*.*", 0},
        {0, ".", "*.*", -1},
        {0, "A.", "*.*", -1},
        {0, "AB", "*.*", -1},
        // No backtracking: the star takes the first A only.
        {0, "BA.A.TXT", "*A.TXT", -1},
        {0, "BA.TXT", "*A.TXT", 0},
        // A star met when the name is used up matches nothing.
        {0, "A", "A*", -1},
        {0, "A", "*A", 0},
        {0, "AB", "A*", 0},
        {0, "A", "A**", -1},
        {0, "ABC", "?B?", 0},
        {0, "AB", "???", -1},
        {0, "ABC", "??", -1},
        // The byte after the stars is searched for as it stands.
        {0, "AB", "*?", -1},
        {0, "A?", "*?", 0},
        // Byte for byte: the search hands upper-case names and patterns.
        {0, "A", "a", -1},
    };
    for (const WildcardCase& c : cases) {
        EXPECT_EQ(MatchWildcard(c.charSetIndex, c.name, c.pattern), c.expected)
            << "name '" << c.name << "' pattern '" << c.pattern << "'";
    }
}

TEST(MatchWildcard, EmptyNameMatchesOnlyStars) {
    EXPECT_EQ(MatchWildcard(0, "", ""), 0);
    EXPECT_EQ(MatchWildcard(0, "", "*"), 0);
    EXPECT_EQ(MatchWildcard(0, "", "***"), 0);
    // '?' has no byte to take: it must not step past the name's NUL.
    EXPECT_EQ(MatchWildcard(0, "", "?"), -1);
    EXPECT_EQ(MatchWildcard(0, "", "*?"), -1);
    EXPECT_EQ(MatchWildcard(0, "", "A"), -1);
    EXPECT_EQ(MatchWildcard(0, "", "\x83\x40"), -1);
}

TEST(MatchWildcard, DoubleByteCharactersArePairs) {
    // "\x83\x5C" holds a '\' and "\x82\x61" a lower-case a as trail bytes.
    const WildcardCase cases[] = {
        {1, "\x83\x40X", "?X", -1},
        {1, "\x83\x40X", "??X", 0},
        {1, "\x83\x40X", "\x83\x40X", 0},
        {1, "\x83\x40X", "\x83\x41X", -1},
        {1, "\x83?", "\x83?", 0},   // the '?' of a pair is no wildcard
        {1, "\x83Z", "\x83?", -1},
        {1, "\x83*", "\x83*", 0},
        {1, "\x83ZZ", "\x83*", -1},
        {1, "A\x82\x61", "A\x82\x61", 0},
        {1, "A\x82\x41", "A\x82\x61", -1},
        // Index 0 uses the lead bytes of code page 932 too.
        {0, "\x83\x40X", "?X", -1},
        // Index 2 takes every byte from 0x80 as a lead byte, so the '?' after
        // 0xA0 is part of a pair; index 1 does not.
        {2, "\xA0Z", "\xA0?", -1},
        {2, "\xA0?", "\xA0?", 0},
        {1, "\xA0Z", "\xA0?", 0},
        // A star finds single bytes, a trail byte included.
        {1, "\x83\x40" "A", "*\x40" "A", 0},
    };
    for (const WildcardCase& c : cases) {
        EXPECT_EQ(MatchWildcard(c.charSetIndex, c.name, c.pattern), c.expected)
            << "index " << c.charSetIndex << " pattern length " << std::strlen(c.pattern);
    }
}

// Copies the name to the end of a buffer of its own length, without a NUL
// (the NUL is checked only as far as the limit), so that a match that reads
// past the end is seen by AddressSanitizer.
int MatchAtBufferEnd(int charSetIndex, const char* name, const char* pattern) {
    size_t length = std::strlen(name);
    std::vector<char> exact(name, name + length);
    return MatchWildcardBounded(charSetIndex, exact.data(), length, pattern);
}

TEST(MatchWildcard, NeverPassesTheEnds) {
    // A lead byte as the last byte of the pattern stands alone.
    EXPECT_EQ(MatchWildcard(1, "A\x83", "A\x83"), 0);
    EXPECT_EQ(MatchWildcard(1, "A\x83Z", "A\x83"), -1);
    EXPECT_EQ(MatchWildcard(1, "A", "A\x83"), -1);
    // A name that ends inside a pair.
    EXPECT_EQ(MatchAtBufferEnd(1, "A\x83", "A\x83\x40"), -1);
    EXPECT_EQ(MatchAtBufferEnd(1, "\x83", "\x83\x40"), -1);
    EXPECT_EQ(MatchAtBufferEnd(1, "AB", "AB?"), -1);
    EXPECT_EQ(MatchAtBufferEnd(1, "AB", "*C"), -1);
    EXPECT_EQ(MatchAtBufferEnd(1, "AB", "AB*"), -1);
    EXPECT_EQ(MatchAtBufferEnd(1, "AB", "*B"), 0);
    // A name bounded without a NUL in reach: the limit ends it.
    const char padded[8] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'};
    EXPECT_EQ(MatchWildcardBounded(0, padded, 4, "ABCD"), 0);
    EXPECT_EQ(MatchWildcardBounded(0, padded, 4, "*"), 0);
    EXPECT_EQ(MatchWildcardBounded(0, padded, 4, "ABCDE"), -1);
    // A NUL before the limit ends it too (the zero bytes after a stored name).
    const char stored[8] = {'A', 'B', 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(MatchWildcardBounded(0, stored, 8, "AB"), 0);
    EXPECT_EQ(MatchWildcardBounded(0, stored, 8, "AB?"), -1);
    EXPECT_EQ(MatchWildcard(0, nullptr, "*"), -1);
    EXPECT_EQ(MatchWildcard(0, "A", nullptr), -1);
}

}  // namespace
