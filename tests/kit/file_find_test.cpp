// Folder search on disk as a Windows listing gives it, and file times in local
// time.
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kit/file_temp_dir.h"
#include "kit/kit_files.h"

namespace {

class DiskSearch : public ::testing::Test {
protected:
    void SetUp() override {
        dir.MakeFolder("Dir");
        dir.Write("Dir/Alpha.TXT", "12345");
        dir.Write("Dir/beta.txt", "");
        dir.Write("Dir/gamma.dat", "x");
        dir.Write("Dir/noext", "x");
        dir.MakeFolder("Dir/Sub");
        dir.Enter();
    }

    // Every name the search gives, in order; "" when nothing matches.
    std::vector<std::string> List(const char* pattern) {
        std::vector<std::string> names;
        FileFindData found;
        intptr_t h = KitFindFirst(pattern, &found);
        if (h == -1) return names;
        do {
            names.push_back(found.name);
        } while (KitFindNext(h, &found) == 0);
        EXPECT_EQ(KitFindNext(h, &found), -1);  // stays at the end
        EXPECT_EQ(KitFindClose(h), 0);
        return names;
    }

    FileTestFolder dir;
};

using Names = std::vector<std::string>;

TEST_F(DiskSearch, ListsMatchesLikeAWindowsFolderListing) {
    EXPECT_EQ(List("dir\\*"), (Names{".", "..", "Alpha.TXT", "beta.txt", "gamma.dat", "noext", "Sub"}));
    EXPECT_EQ(List("DIR/*.TXT"), (Names{"Alpha.TXT", "beta.txt"}));
    EXPECT_EQ(List("dir\\?ETA.txt"), (Names{"beta.txt"}));
    EXPECT_EQ(List("dir\\*a*"), (Names{"Alpha.TXT", "beta.txt", "gamma.dat"}));
    EXPECT_EQ(List("dir\\*.*"), (Names{".", "..", "Alpha.TXT", "beta.txt", "gamma.dat", "noext", "Sub"}));
    EXPECT_EQ(List("dir\\sub"), (Names{"Sub"}));
    EXPECT_EQ(List((dir.Windows() + "\\DIR\\alpha.txt").c_str()), (Names{"Alpha.TXT"}));
    EXPECT_EQ(List("dir\\*.png"), Names{});
    EXPECT_EQ(List("missing\\*"), Names{});
    EXPECT_EQ(List("dir\\"), Names{});
    EXPECT_EQ(List("C:\\*"), Names{});
    // The drive's root has no "." or "..".
    Names root = List("Z:\\*");
    ASSERT_FALSE(root.empty());
    EXPECT_NE(root[0], ".");
}

// The wildcards as the system's file search reads them: '?' is one character
// (of UTF-8, whatever its bytes) or none at the end of a name or before a dot,
// a '.' before a wildcard or at the end also matches the end of a name, and a
// '*' before a '.' does not run past the name's last dot.
TEST_F(DiskSearch, WildcardsFollowTheSystemsRules) {
    dir.MakeFolder("W");
    const std::string e = "\xC3\xA9.bin";                         // é.bin
    const std::string nouryoku = "\xE8\x83\xBD\xE5\x8A\x9B.txt";  // 能力.txt
    for (const std::string& name : {std::string("two"), std::string("two.txt"), std::string("One.TXT"),
                                     std::string("sub.arc"), std::string("v1.2.txt"), e, nouryoku}) {
        dir.Write("W/" + name, "x");
    }
    dir.MakeFolder("W/deeper");
    const struct {
        const char* pattern;
        Names names;
    } cases[] = {
        {"*", {".", "..", "deeper", "One.TXT", "sub.arc", "two", "two.txt", "v1.2.txt", e, nouryoku}},
        {"*.*", {".", "..", "deeper", "One.TXT", "sub.arc", "two", "two.txt", "v1.2.txt", e, nouryoku}},
        {"*.", {".", "..", "deeper", "two"}},
        {".*", {".", ".."}},
        {"two.*", {"two", "two.txt"}},
        {"two?", {"two"}},
        {"two??", {"two"}},
        {"two.txt?", {"two.txt"}},
        {"sub.arc.", {"sub.arc"}},
        {"t?o", {"two"}},
        {"?wo.txt", {"two.txt"}},
        {"tw?.txt", {"two.txt"}},
        {"?", {}},
        {"two?txt", {}},  // '?' takes no dot
        {"*o", {"two"}},
        {"*.t?t", {"One.TXT", "two.txt", "v1.2.txt", nouryoku}},
        {"*.txt", {"One.TXT", "two.txt", "v1.2.txt", nouryoku}},  // past a dot, not the last
        {"*.arc", {"sub.arc"}},
        {"*r.arc", {}},
        {"ONE.txt", {"One.TXT"}},
        // One '?' for each character, however many bytes it takes.
        {"?.bin", {e}},
        {"\xE8\x83\xBD?.txt", {nouryoku}},
        {"?\xE5\x8A\x9B.txt", {nouryoku}},
        {"??.txt", {nouryoku}},
        {"???.txt", {"One.TXT", "two.txt", nouryoku}},
        {"\xE8\x83\xBD.txt", {}},
        // Trailing dots and spaces are dropped, and one dot is put back
        // where the pattern ended in one.
        {"two..", {"two"}},
        {"two ", {"two"}},
        {"two. .", {"two"}},
        {"*..", {".", "..", "deeper", "two"}},
        {"*.txt ", {"One.TXT", "two.txt", "v1.2.txt", nouryoku}},
        {"*.txt. ", {"One.TXT", "two.txt", "v1.2.txt", nouryoku}},
        {"two.txt..", {"two.txt"}},
    };
    for (const auto& c : cases) EXPECT_EQ(List((std::string("w\\") + c.pattern).c_str()), c.names) << c.pattern;
    // A pattern longer than any name (260 bytes) finds nothing.
    EXPECT_EQ(List(("w\\" + std::string(259, '*')).c_str()).size(), 10u);
    EXPECT_EQ(List(("w\\" + std::string(260, '*')).c_str()), Names{});
}

TEST_F(DiskSearch, FillsSizeKindAndTimes) {
    struct timespec times[2] = {{1700000000, 0}, {1700000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, dir.At("Dir/Alpha.TXT").c_str(), times, 0), 0);
    FileFindData found;
    intptr_t h = KitFindFirst("dir\\alpha.*", &found);
    ASSERT_NE(h, -1);
    EXPECT_STREQ(found.name, "Alpha.TXT");
    EXPECT_EQ(found.isDirectory, 0);
    EXPECT_EQ(found.sizeLow, 5u);
    EXPECT_EQ(found.sizeHigh, 0u);
    DateRecord expected;
    ASSERT_EQ(KitFileTimeToDate(KitFileTimeFromUnix(1700000000, 0), &expected), 0);
    EXPECT_EQ(0, std::memcmp(&found.lastWriteTime, &expected, sizeof expected));
    EXPECT_GE(found.creationTime.year, 1970);
    EXPECT_EQ(KitFindClose(h), 0);

    h = KitFindFirst("dir\\.", &found);
    ASSERT_NE(h, -1);
    EXPECT_STREQ(found.name, ".");
    EXPECT_EQ(found.isDirectory, 1);
    EXPECT_EQ(KitFindClose(h), 0);

    // A null record is allowed, as in the archive reader's slots.
    h = KitFindFirst("dir\\*", nullptr);
    ASSERT_NE(h, -1);
    EXPECT_EQ(KitFindNext(h, nullptr), 0);
    EXPECT_EQ(KitFindClose(h), 0);
}

TEST_F(DiskSearch, BadHandlesFail) {
    FileFindData found;
    EXPECT_EQ(KitFindNext(-1, &found), -1);
    EXPECT_EQ(KitFindNext(0, &found), -1);
    EXPECT_EQ(KitFindClose(12345), -1);
    intptr_t h = KitFindFirst("dir\\*", &found);
    ASSERT_NE(h, -1);
    EXPECT_EQ(KitFindClose(h), 0);
    EXPECT_EQ(KitFindClose(h), -1);
    EXPECT_EQ(KitFindNext(h, &found), -1);
}

TEST_F(DiskSearch, ManySearchesRunAtOnce) {
    // More than any fixed table would hold; each keeps its own place.
    std::vector<intptr_t> handles;
    FileFindData found;
    for (int i = 0; i < 300; ++i) {
        intptr_t h = KitFindFirst("dir\\*.txt", &found);
        ASSERT_NE(h, -1) << i;
        EXPECT_STREQ(found.name, "Alpha.TXT");
        handles.push_back(h);
    }
    for (intptr_t h : handles) {
        ASSERT_EQ(KitFindNext(h, &found), 0);
        EXPECT_STREQ(found.name, "beta.txt");
        EXPECT_EQ(KitFindNext(h, &found), -1);
    }
    for (size_t i = 0; i < handles.size(); i += 2) EXPECT_EQ(KitFindClose(handles[i]), 0);
    // Freed places are taken again; the others still run to their end.
    intptr_t again = KitFindFirst("dir\\noext", &found);
    ASSERT_NE(again, -1);
    EXPECT_EQ(KitFindClose(again), 0);
    for (size_t i = 1; i < handles.size(); i += 2) EXPECT_EQ(KitFindClose(handles[i]), 0);
    for (intptr_t h : handles) EXPECT_EQ(KitFindClose(h), -1);
}

// Sets TZ for one test and puts it back.
struct ZoneScope {
    std::string saved;
    bool had;
    explicit ZoneScope(const char* zone) {
        const char* old = std::getenv("TZ");
        had = old != nullptr;
        if (old) saved = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneScope() {
        if (had) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
        tzset();
    }
};

constexpr KitFileTime TicksPerSecond = 10000000;
constexpr KitFileTime Unix1970 = 11644473600ull * TicksPerSecond;

TEST(FileTime, ConvertsWindowsFileTimesToLocalTime) {
    struct Case {
        const char* zone;
        KitFileTime time;
        DateRecord date;
    };
    const Case cases[] = {
        {"UTC", Unix1970 + 1700000000ull * TicksPerSecond, {2023, 11, 14, 22, 13, 20}},
        // Parts of a second are dropped, not rounded.
        {"UTC", Unix1970 + 1700000000ull * TicksPerSecond + 9999999, {2023, 11, 14, 22, 13, 20}},
        {"JST-9", Unix1970, {1970, 1, 1, 9, 0, 0}},
        {"UTC", 0, {1601, 1, 1, 0, 0, 0}},
        {"UTC", Unix1970 - TicksPerSecond, {1969, 12, 31, 23, 59, 59}},
        // 2000-02-29 12:00:00 UTC, as the archive records of our writer hold it.
        {"UTC", 125962992000000000ull, {2000, 2, 29, 12, 0, 0}},
    };
    for (const Case& c : cases) {
        ZoneScope zone(c.zone);
        DateRecord d;
        ASSERT_EQ(KitFileTimeToDate(c.time, &d), 0) << c.time;
        EXPECT_EQ(std::memcmp(&d, &c.date, sizeof d), 0)
            << c.time << ": " << d.year << "-" << d.month << "-" << d.day << " " << d.hour << ":"
            << d.minute << ":" << d.second;
    }
}

TEST(FileTime, RefusesTimesNoDateHolds) {
    DateRecord d = {1, 2, 3, 4, 5, 6};
    const DateRecord before = d;
    EXPECT_EQ(KitFileTimeToDate(0x8000000000000000ull, &d), -1);
    EXPECT_EQ(KitFileTimeToDate(~0ull, &d), -1);
    EXPECT_EQ(std::memcmp(&d, &before, sizeof d), 0);
    EXPECT_EQ(KitFileTimeToDate(0, nullptr), -1);
}

// The kit's local date is the clock's, through the same conversion.
TEST(FileTime, LocalDateIsTheClocksNow) {
    ZoneScope zone("JST-9");
    for (int attempt = 0; attempt < 3; ++attempt) {
        time_t before = time(nullptr);
        DateRecord got;
        ASSERT_EQ(QueryLocalDateTime(&got), 0);
        if (time(nullptr) != before) continue;  // a second passed in between
        struct tm local;
        ASSERT_NE(localtime_r(&before, &local), nullptr);
        const DateRecord expected = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                     local.tm_hour, local.tm_min, local.tm_sec};
        EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0);
        return;
    }
}

TEST(FileTime, FromUnixTime) {
    EXPECT_EQ(KitFileTimeFromUnix(0, 0), Unix1970);
    EXPECT_EQ(KitFileTimeFromUnix(1, 250), Unix1970 + TicksPerSecond + 2);
    EXPECT_EQ(KitFileTimeFromUnix(-11644473600, 0), 0u);
    EXPECT_EQ(KitFileTimeFromUnix(-11644473601, 0), 0u);
    EXPECT_EQ(KitFileTimeFromUnix(INT64_MAX, 0), 0x7FFFFFFFFFFFFFFFull);
}

}  // namespace
