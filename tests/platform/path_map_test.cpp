// Path mapping: the game's Windows-form and relative paths reach the POSIX
// files, whatever case the game spells them in.
#include <climits>
#include <cstring>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "kit/file_temp_dir.h"
#include "platform/platform.h"
#include "platform/platform_paths.h"

namespace {

// "日本語フォルダ" in UTF-8, as a Japanese folder name is on disk here.
const std::string JapaneseFolder = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x83\x95\xE3\x82\xA9\xE3\x83\xAB\xE3\x83\x80";

std::string AsciiUpper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

class PathMap : public ::testing::Test {
protected:
    void SetUp() override {
        dir.MakeFolder("Data");
        dir.MakeFolder("Data/Image");
        dir.Write("Data/Image/Balls.png", "png");
        dir.MakeFolder(JapaneseFolder);
        dir.Write(JapaneseFolder + "/File.TXT", "x");
        dir.Enter();
    }

    std::string Map(const std::string& path) {
        char out[PATH_MAX];
        std::memset(out, '#', sizeof out);
        int r = PlatformMapPath(path.c_str(), out, sizeof out);
        return r == 0 ? std::string(out) : "<fail>";
    }

    FileTestFolder dir;
};

TEST_F(PathMap, MapsEveryFormOfAPathToTheFileOnDisk) {
    const std::string balls = dir.At("Data/Image/Balls.png");
    std::string win = dir.Windows();
    std::string lowerWin = "z:" + dir.path;  // drive in lower case, '/' separators
    std::string rootRelative = win.substr(2);  // "\tmp\...": the root of the drive
    struct Case {
        std::string path;
        std::string expected;
    } cases[] = {
        {"data\\image\\balls.png", balls},
        {"DATA/IMAGE/BALLS.PNG", balls},
        {"Data/Image/Balls.png", balls},
        {"data\\\\image//balls.png", balls},
        {".\\data\\.\\image\\balls.png", balls},
        {"data\\image\\..\\..\\DATA\\Image\\balls.png", balls},
        {win + "\\DATA\\IMAGE\\BALLS.PNG", balls},
        {lowerWin + "/data/image/balls.png", balls},
        {rootRelative + "\\data\\image\\balls.png", balls},
        {"Z:data\\image\\balls.png", balls},  // the drive's current folder
        {JapaneseFolder + "\\file.txt", dir.At(JapaneseFolder + "/File.TXT")},
        {win + "\\" + JapaneseFolder + "\\FILE.TXT", dir.At(JapaneseFolder + "/File.TXT")},
        // The archive reader's full path: a-z upper-cased, UTF-8 bytes untouched.
        {AsciiUpper(win + "\\" + JapaneseFolder + "\\file.txt"), dir.At(JapaneseFolder + "/File.TXT")},
        // Not there yet: the path that would be created, in the folder's own case.
        {"DATA\\IMAGE\\new.png", dir.At("Data/Image/new.png")},
        {"data\\missing\\x.png", dir.At("Data/missing/x.png")},
        {"data\\", dir.At("Data")},
        {"Z:\\", "/"},
        {"Z:\\..\\..", "/"},
        {"\\", "/"},
    };
    for (const Case& c : cases) EXPECT_EQ(Map(c.path), c.expected) << c.path;
}

TEST_F(PathMap, PathsThatNameNothingFailCleanly) {
    const char* cases[] = {"", "C:\\x", "c:data", "A:\\", "\\\\server\\share\\x", "//server/share"};
    for (const char* path : cases) {
        char out[64];
        std::memset(out, '#', sizeof out);
        EXPECT_EQ(PlatformMapPath(path, out, sizeof out), -1) << path;
        EXPECT_EQ(out[0], 0) << path;
    }
    char out[8];
    EXPECT_EQ(PlatformMapPath(nullptr, out, sizeof out), -1);
    EXPECT_EQ(PlatformMapPath("x", nullptr, 8), -1);
    EXPECT_EQ(PlatformMapPath("x", out, 0), -1);
}

TEST_F(PathMap, ATooLongPathFailsWithoutWritingPastTheBuffer) {
    std::string longPath;
    while (longPath.size() < 2 * PATH_MAX) longPath += "abcdefghij\\";
    char out[PATH_MAX + 16];
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(PlatformMapPath(longPath.c_str(), out, PATH_MAX), -1);
    EXPECT_EQ(out[PATH_MAX], '#');

    // A result that does not fit the caller's buffer fails as well.
    char small[8];
    std::memset(small, '#', sizeof small);
    EXPECT_EQ(PlatformMapPath("data\\image\\balls.png", small, 7), -1);
    EXPECT_EQ(small[7], '#');
}

TEST_F(PathMap, AnExactNameWinsOverOnesThatDifferOnlyInCase) {
    dir.Write("abc", "lower");
    dir.Write("ABC", "upper");
    EXPECT_EQ(Map("abc"), dir.At("abc"));
    EXPECT_EQ(Map("ABC"), dir.At("ABC"));
    // No exact match: the first in byte order, whatever the folder's order.
    EXPECT_EQ(Map("Abc"), dir.At("ABC"));
}

TEST_F(PathMap, DotDotIsResolvedByNameAsOnWindows) {
    ASSERT_EQ(symlink(dir.At("Data/Image").c_str(), dir.At("link").c_str()), 0);
    // Through the link and back up by name: the test folder, not Data.
    EXPECT_EQ(Map("link\\..\\data"), dir.At("Data"));
}

// A loading pass keeps each step of the walk: the same answers as without one,
// the first time and from what was kept; a file that appears during the pass
// is seen once it ends (and by other threads meanwhile), not by the pass.
TEST_F(PathMap, ALoadingPassKeepsTheWalkUntilItEnds) {
    const std::string paths[] = {"data\\image\\balls.png", "DATA/IMAGE/BALLS.PNG", dir.Windows() + "\\DATA.ARC",
                                 "data\\image\\new.png", "data\\..\\DATA\\Image", JapaneseFolder + "\\file.txt"};
    std::string without[std::size(paths)];
    for (size_t i = 0; i < std::size(paths); i++) without[i] = Map(paths[i]);
    PlatformBeginLoadingPass();
    EXPECT_NE(PlatformLoadingPass(), 0);
    for (int round = 0; round < 2; round++) {
        for (size_t i = 0; i < std::size(paths); i++) EXPECT_EQ(Map(paths[i]), without[i]) << paths[i];
    }

    dir.Write("Data/Image/NEW.png", "later");
    EXPECT_EQ(Map("data\\image\\new.png"), dir.At("Data/Image/new.png"));  // as the pass found it
    std::string elsewhere;
    int passElsewhere = -1;
    std::thread other([&] {
        passElsewhere = PlatformLoadingPass();
        elsewhere = Map("data\\image\\new.png");
    });
    other.join();
    EXPECT_EQ(passElsewhere, 0);
    EXPECT_EQ(elsewhere, dir.At("Data/Image/NEW.png"));

    PlatformEndLoadingPass();
    EXPECT_EQ(PlatformLoadingPass(), 0);
    EXPECT_EQ(Map("data\\image\\new.png"), dir.At("Data/Image/NEW.png"));
    // A new pass starts from the files as they are.
    ASSERT_EQ(std::rename(dir.At("Data/Image/NEW.png").c_str(), dir.At("Data/Image/New.png").c_str()), 0);
    PlatformBeginLoadingPass();
    EXPECT_EQ(Map("data\\image\\new.png"), dir.At("Data/Image/New.png"));
    PlatformEndLoadingPass();
}

// Whether the last name was found, with and without a pass (the first time
// and from what the pass kept), and the working directory a pass keeps until
// it is changed.
TEST_F(PathMap, SaysWhetherTheLastNameWasFound) {
    struct Case {
        const char* path;
        int found;
    } cases[] = {{"data\\image\\BALLS.PNG", 1}, {"data\\image\\none.png", 0}, {"data\\none\\balls.png", 0},
                 {"data\\none\\..", 1},        {"Z:\\", 1},                  {"DATA.ARC", 0}};
    for (int pass = 0; pass < 3; pass++) {
        if (pass == 1) PlatformBeginLoadingPass();
        for (const Case& c : cases) {
            char out[PATH_MAX];
            int found = -1;
            EXPECT_EQ(PlatformMapPathFound(c.path, out, sizeof out, &found), 0) << c.path;
            EXPECT_EQ(found, c.found) << c.path << " round " << pass;
        }
    }
    dir.MakeFolder("Data/Image/Sub");
    ASSERT_NE(PlatformCalls.setCurrentDirectory("data\\image\\sub"), 0);
    EXPECT_EQ(Map("x.txt"), dir.At("Data/Image/Sub/x.txt"));
    char windows[PATH_MAX];
    ASSERT_GT(PlatformCalls.getCurrentDirectory(sizeof windows, windows), 0);
    EXPECT_EQ(std::string(windows), dir.Windows() + "\\Data\\Image\\Sub");
    PlatformEndLoadingPass();
}

}  // namespace
