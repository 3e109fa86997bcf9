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
    ASSERT_EQ(KitFileTimeToDate(1700000000, &expected), 0);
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

TEST(FileTime, ConvertsToLocalTime) {
    const char* old = std::getenv("TZ");
    std::string saved = old ? old : "";
    setenv("TZ", "UTC", 1);
    tzset();
    DateRecord d;
    EXPECT_EQ(KitFileTimeToDate(1700000000, &d), 0);
    EXPECT_EQ(d.year, 2023);
    EXPECT_EQ(d.month, 11);
    EXPECT_EQ(d.day, 14);
    EXPECT_EQ(d.hour, 22);
    EXPECT_EQ(d.minute, 13);
    EXPECT_EQ(d.second, 20);
    setenv("TZ", "JST-9", 1);
    tzset();
    EXPECT_EQ(KitFileTimeToDate(0, &d), 0);
    EXPECT_EQ(d.year, 1970);
    EXPECT_EQ(d.hour, 9);
    if (old) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
    tzset();
    EXPECT_EQ(KitFileTimeToDate(0, nullptr), -1);
}

}  // namespace
