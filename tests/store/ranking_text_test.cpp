// The numbers of forged rows are formatted within their buffers.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "store/ranking_text.h"

namespace {

// The shared signature of the three formatters under test: destination, its size, the entry.
typedef void (*Formatter)(char*, int, const RankingEntry*);

// Formats into a buffer of the given size inside a larger one, and checks that
// nothing past the size was touched.
std::string Format(Formatter f, const RankingEntry& e, int size) {
    // Fills the buffer with 0x7f and hands the formatter buffer + 8. That leaves 8 guard bytes
    // before the field and 56 minus size after it.
    char buffer[64];
    memset(buffer, 0x7f, sizeof buffer);
    f(buffer + 8, size, &e);
    for (int i = 0; i < 8; i++) EXPECT_EQ(0x7f, buffer[i]);
    // For a size of zero or less, every byte from offset 8 on must stay untouched.
    for (int i = 8 + (size > 0 ? size : 0); i < 64; i++) EXPECT_EQ(0x7f, buffer[i]) << i;
    if (size <= 0) return "(untouched)";
    // A formatter that writes must leave a terminator inside its size.
    EXPECT_TRUE(memchr(buffer + 8, 0, size) != nullptr);
    return buffer + 8;
}

RankingEntry Entry(int32_t score, int32_t year, int month, int day, int hour, int minute, int second) {
    RankingEntry e;
    // The name and the seals stay zero; only the fields that are formatted get set.
    memset(&e, 0, sizeof e);
    e.score = score;
    e.year = year;
    e.month = static_cast<uint8_t>(month);
    e.day = static_cast<uint8_t>(day);
    e.hour = static_cast<uint8_t>(hour);
    e.minute = static_cast<uint8_t>(minute);
    e.second = static_cast<uint8_t>(second);
    return e;
}

// These expectations show the rules. Scores are padded to five characters, with the sign counted
// ("-0012"), and wider values print in full. The year prints as year % 100 with its sign: 2012
// gives 12, -1 gives -1, INT32_MIN gives -48. Bytes of 255 print as three digits.
TEST(RankingText, FormatsEveryValueOfEveryField) {
    struct Case {
        RankingEntry entry;
        const char* score;
        const char* date;
        const char* time;
    } cases[] = {
        {Entry(1000, 2012, 3, 9, 7, 5, 0), "01000", "12/03/09", "07:05:00"},
        {Entry(0, 0, 0, 0, 0, 0, 0), "00000", "00/00/00", "00:00:00"},
        {Entry(-12, -1, 13, 32, 24, 60, 61), "-0012", "-1/13/32", "24:60:61"},
        {Entry(INT32_MAX, 9999, 12, 31, 23, 59, 59), "2147483647", "99/12/31", "23:59:59"},
        {Entry(INT32_MIN, INT32_MIN, 255, 255, 255, 255, 255), "-2147483648", "-48/255/255", "255:255:255"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.score, Format(FormatRankingScore, c.entry, RankingFieldTextSize));
        EXPECT_EQ(c.date, Format(FormatRankingDate, c.entry, RankingFieldTextSize));
        EXPECT_EQ(c.time, Format(FormatRankingTime, c.entry, RankingFieldTextSize));
    }
}

TEST(RankingText, ShortBuffersAreCutNotOverrun) {
    RankingEntry e = Entry(INT32_MIN, INT32_MIN, 255, 255, 255, 255, 255);
    // A size of 4 holds three characters plus the terminator.
    EXPECT_EQ("-21", Format(FormatRankingScore, e, 4));
    EXPECT_EQ("-48/", Format(FormatRankingDate, e, 5));
    // A size of 1 leaves room only for the terminator.
    EXPECT_EQ("", Format(FormatRankingTime, e, 1));
    EXPECT_EQ("(untouched)", Format(FormatRankingTime, e, 0));
    // A negative size is treated like zero: nothing is written.
    EXPECT_EQ("(untouched)", Format(FormatRankingScore, e, -5));
}

}  // namespace
