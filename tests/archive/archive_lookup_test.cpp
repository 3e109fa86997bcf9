// Full paths and the archive lookup: the full paths of the table of examples,
// the candidates tried for each folder, the one-entry cache, the extension and
// the bounds of every buffer; then real archives found through the platform's
// Windows view of the file system.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "archive/archive_paths.h"
#include "archive_fixture.h"
#include "kit/kit_files.h"
#include "platform/platform.h"

namespace {

std::string FakeCwd;

int FakeGetCurrentDirectory(int size, char* buffer) {
    int length = static_cast<int>(FakeCwd.size());
    if (length + 1 > size) return length + 1;
    std::memcpy(buffer, FakeCwd.c_str(), FakeCwd.size() + 1);
    return length;
}

// Candidates offered to the table, and which of them "open".
std::vector<std::string> Tried;
std::vector<std::string> TriedOpen;
std::vector<int> Hints;
std::string Opens;        // the candidate that opens (as an archive of index 7)
bool CachedFails = false; // the cached archive can no longer be acquired

int RecordAcquire(const char* fullPath, const char* openPath, int hint) {
    Tried.push_back(fullPath);
    TriedOpen.push_back(openPath);
    Hints.push_back(hint);
    if (hint >= 0 && CachedFails) return -1;
    return Opens == fullPath ? 7 : -1;
}

class LookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = PlatformCalls;
        savedCharSet = KitCharSetIndex;
        Reset();
    }
    static void Reset() {
        PlatformCalls.getCurrentDirectory = FakeGetCurrentDirectory;
        FakeCwd = "C:\\Game";
        ArchiveLookupAcquire = RecordAcquire;
        CachedPrefixLength = 0;
        SetArchiveFileExtension(nullptr);
        Tried.clear();
        TriedOpen.clear();
        Hints.clear();
        Opens.clear();
        CachedFails = false;
    }
    void TearDown() override {
        PlatformCalls = saved;
        KitCharSetIndex = savedCharSet;
        ArchiveLookupAcquire = AcquireArchiveCandidate;
        CachedPrefixLength = 0;
        SetArchiveFileExtension(nullptr);
    }
    static std::string Full(const char* path) {
        char out[FullPathSize];
        EXPECT_EQ(MakeFullPath(path, out), 0) << (path ? path : "(null)");
        return out;
    }
    PlatformFunctions saved;
    int savedCharSet;
};

TEST_F(LookupTest, FullPathsOfTheExamples) {
    const struct {
        const char* path;
        const char* full;
    } cases[] = {
        {"data\\image\\balls.png", "C:\\GAME\\DATA\\IMAGE\\BALLS.PNG"},
        {"\\x\\y", "C:\\X\\Y"},
        {"/x/y", "C:\\X\\Y"},
        {"\\/x", "C:\\X"},  // a '\' followed by '/' is the current drive's root
        {"d:x", "D:\\X"},
        {"d:/x", "D:\\X"},
        {"d:\\x", "D:\\X"},
        {"\\\\srv\\share\\a", "\\\\SRV\\SHARE\\A"},
        {"//srv/share/a", "\\\\SRV\\SHARE\\A"},
        {"a\\.\\b", "C:\\GAME\\A\\B"},
        {"a\\\\b", "C:\\GAME\\A\\B"},
        {"a/b", "C:\\GAME\\A\\B"},
        {"a\\..\\b", "C:\\GAME\\B"},
        {"..\\..\\..\\x", "C:\\X"},
        {"a\\", "C:\\GAME\\A"},
        {"a\\.", "C:\\GAME\\A\\."},
        {"a\\..", "C:\\GAME\\A\\.."},
        {"..\\", "C:"},
        {"", "C:\\GAME"},
        {"C:", "C:"},
        {"\\\\srv\\..\\..\\..\\x", "\\X"},  // climbing above the server stops at the start
        {"x\\c:d\\..\\y", "C:\\GAME\\X\\C:D\\Y"},  // a ':' stops ".." as a drive's does
    };
    for (const auto& c : cases) EXPECT_EQ(Full(c.path), c.full) << c.path;
    EXPECT_EQ(Full(nullptr), "C:\\GAME");
    FakeCwd = "C:\\";
    EXPECT_EQ(Full(nullptr), "C:\\");
    EXPECT_EQ(Full("x"), "C:\\X");
    // So does a ':' in the current directory, which only a POSIX folder name
    // can bring.
    FakeCwd = "Z:\\home\\c:d";
    EXPECT_EQ(Full("..\\e\\data\\five.bin"), "Z:\\HOME\\C:D\\E\\DATA\\FIVE.BIN");
}

TEST_F(LookupTest, DoubleByteCharactersStayWhole) {
    KitCharSetIndex = 1;
    // 0x83 0x5C and 0x82 0x61: trail bytes '\' and 'a' are neither separators
    // nor upper-cased; ".." removes the whole component.
    EXPECT_EQ(Full("\x83\x5C" "b\\x"), "C:\\GAME\\\x83\x5C" "B\\X");
    EXPECT_EQ(Full("\x82\x61" "a"), "C:\\GAME\\\x82\x61" "A");
    EXPECT_EQ(Full("\x83\x5C\\..\\y"), "C:\\GAME\\Y");
    EXPECT_EQ(Full("x\\\x83\x5C\\.."), "C:\\GAME\\X\\\x83\x5C\\..");
    // A lone lead byte at the end stands alone; nothing past the NUL is read.
    EXPECT_EQ(Full("x\x83"), "C:\\GAME\\X\x83");
    // On this system paths are UTF-8 and the kit's index has no lead bytes:
    // the '\' after a three-byte character separates.
    KitCharSetIndex = KitCharSetNone;
    EXPECT_EQ(Full("\xE3\x81\x99\\a"), "C:\\GAME\\\xE3\x81\x99\\A");
}

TEST_F(LookupTest, WhatDoesNotFitIsRefused) {
    char out[FullPathSize];
    std::string longName(251, 'a');
    // "C:\GAME\" + 247 bytes = 255: fits; one more does not.
    EXPECT_EQ(MakeFullPath(std::string(247, 'a').c_str(), out), 0);
    EXPECT_EQ(std::strlen(out), 255u);
    EXPECT_EQ(MakeFullPath(std::string(248, 'a').c_str(), out), -1);
    EXPECT_STREQ(out, "");
    // A component of 260 bytes, even one that ".." would remove.
    EXPECT_EQ(MakeFullPath((std::string(260, 'b') + "\\..\\x").c_str(), out), -1);
    // A current directory the system cannot deliver in 260 bytes.
    FakeCwd = "C:\\" + std::string(257, 'd');
    EXPECT_EQ(MakeFullPath("x", out), -1);
    int index = -1;
    EXPECT_EQ(LocateArchiveForPath("data\\x", &index, nullptr), -1);
    EXPECT_TRUE(Tried.empty());
    // Delivered, but longer than a full path.
    FakeCwd = "C:\\" + std::string(256, 'd');
    EXPECT_EQ(MakeFullPath(nullptr, out), -1);
    FakeCwd = "C:\\" + std::string(252, 'd');
    EXPECT_EQ(MakeFullPath(nullptr, out), 0);
}

TEST_F(LookupTest, CandidatesOfTheWalk) {
    const struct {
        const char* full;
        std::vector<std::string> candidates;
        const char* opens;
        const char* inner;
    } cases[] = {
        {"C:\\GAME\\DATA\\IMAGE\\BALLS.PNG",
         {"C:.ARC", "C:\\GAME.ARC", "C:\\GAME\\DATA.ARC"}, "C:\\GAME\\DATA.ARC", "IMAGE\\BALLS.PNG"},
        {"\\\\SRV\\SHARE\\X.PNG", {"\\\\SRV.ARC", "\\\\SRV\\SHARE.ARC"}, "\\\\SRV\\SHARE.ARC", "X.PNG"},
        {"C:\\X.PNG", {"C:.ARC"}, "C:.ARC", "X.PNG"},
        {"C:\\GAME\\DATA\\IMAGE\\BALLS.PNG",
         {"C:.ARC", "C:\\GAME.ARC", "C:\\GAME\\DATA.ARC", "C:\\GAME\\DATA\\IMAGE.ARC"}, "", nullptr},
        {"C:", {}, "", nullptr},
    };
    for (const auto& c : cases) {
        Reset();
        Opens = c.opens;
        int index = -1;
        char inner[FullPathSize] = "untouched";
        int result = LocateArchiveForPath(c.full, &index, inner);
        EXPECT_EQ(Tried, c.candidates) << c.full;
        if (c.inner) {
            EXPECT_EQ(result, 0) << c.full;
            EXPECT_EQ(index, 7);
            EXPECT_STREQ(inner, c.inner);
        } else {
            EXPECT_EQ(result, -1) << c.full;
            EXPECT_EQ(index, -1);
            EXPECT_STREQ(inner, "untouched");
        }
        for (int hint : Hints) EXPECT_EQ(hint, -1);
    }
}

TEST_F(LookupTest, CacheServesItsFolderOnly) {
    Opens = "C:\\GAME\\DATA.ARC";
    int index = -1;
    char inner[FullPathSize];
    ASSERT_EQ(LocateArchiveForPath("data\\image\\balls.png", &index, inner), 0);
    EXPECT_STREQ(CachedArchivePath, "C:\\GAME\\DATA.ARC");
    EXPECT_EQ(CachedPrefixLength, 12);
    EXPECT_EQ(CachedArchiveIndex, 7);

    // Below the cached folder: one acquisition, by the cached path and hint.
    Tried.clear();
    Hints.clear();
    ASSERT_EQ(LocateArchiveForPath("DATA/se/drop.wav", &index, inner), 0);
    EXPECT_EQ(Tried, std::vector<std::string>{"C:\\GAME\\DATA.ARC"});
    EXPECT_EQ(Hints, std::vector<int>{7});
    EXPECT_STREQ(inner, "SE\\DROP.WAV");

    // DATA2 is not below DATA: a walk, and the cache keeps DATA when it finds nothing.
    Tried.clear();
    EXPECT_EQ(LocateArchiveForPath("data2\\x.png", &index, inner), -1);
    EXPECT_EQ(Tried, (std::vector<std::string>{"C:.ARC", "C:\\GAME.ARC", "C:\\GAME\\DATA2.ARC"}));
    EXPECT_STREQ(CachedArchivePath, "C:\\GAME\\DATA.ARC");
    // The folder itself as a file name is not below it either.
    Tried.clear();
    EXPECT_EQ(LocateArchiveForPath("data", &index, inner), -1);
    EXPECT_EQ(Tried, (std::vector<std::string>{"C:.ARC", "C:\\GAME.ARC"}));

    // A cached archive that cannot be acquired ends the lookup at once.
    Tried.clear();
    CachedFails = true;
    index = -5;
    EXPECT_EQ(LocateArchiveForPath("data\\image\\x.png", &index, inner), -1);
    EXPECT_EQ(Tried.size(), 1u);
    EXPECT_EQ(index, -5);
    EXPECT_EQ(CachedPrefixLength, 12);
    EXPECT_STREQ(CachedArchivePath, "C:\\GAME\\DATA.ARC");
}

TEST_F(LookupTest, CandidatesAreOpenedAsWritten) {
    FakeCwd = "C:\\Game";
    Opens = "C:\\GAME\\DATA.ARC";
    int index;
    ASSERT_EQ(LocateArchiveForPath("Data\\x.png", &index, nullptr), 0);
    EXPECT_EQ(TriedOpen, (std::vector<std::string>{"C:.ARC", "C:\\Game.ARC", "C:\\Game\\Data.ARC"}));
    EXPECT_STREQ(CachedOpenPath, "C:\\Game\\Data.ARC");
}

TEST_F(LookupTest, Extension) {
    SetArchiveFileExtension("pak");
    Opens = "C:\\GAME.pak";  // used exactly as stored
    int index;
    ASSERT_EQ(LocateArchiveForPath("x.png", &index, nullptr), 0);
    EXPECT_EQ(Tried, (std::vector<std::string>{"C:.pak", "C:\\GAME.pak"}));
    for (const char* restore : {"", static_cast<const char*>(nullptr)}) {
        SetArchiveFileExtension("PAK");
        SetArchiveFileExtension(restore);
        EXPECT_EQ(ArchiveExtensionLength, 0);
    }
    SetArchiveFileExtension(std::string(63, 'E').c_str());
    EXPECT_EQ(ArchiveExtensionLength, 63);
    SetArchiveFileExtension(std::string(64, 'E').c_str());
    EXPECT_EQ(ArchiveExtensionLength, 0);
    // A candidate of more than 255 bytes is not tried, nor any deeper one.
    SetArchiveFileExtension(std::string(63, 'E').c_str());
    CachedPrefixLength = 0;
    Tried.clear();
    std::string deep = std::string(190, 'a') + "\\" + std::string(20, 'b') + "\\c\\x";
    EXPECT_EQ(LocateArchiveForPath(deep.c_str(), &index, nullptr), -1);
    EXPECT_EQ(Tried.size(), 2u);  // C:.EEE and C:\GAME.EEE; the 190-byte folder does not fit
    EXPECT_EQ(SetArchiveFolderFirst(5), 0);
    EXPECT_EQ(ArchiveFolderFirst, 5);
    SetArchiveFolderFirst(0);
}

// Real archives through the platform's Windows view: the candidate
// Z:\...\DATA.ARC finds data.arc or DATA.ARC in a case-sensitive folder.
TEST(LookupOnDisk, FindsTheArchiveBesideTheFolder) {
    PlatformFunctions saved = PlatformCalls;
    for (const char* fileName : {"data.arc", "DATA.ARC", "Data.Arc"}) {
        TempFolder dir;
        std::vector<uint8_t> image;
        ArchiveWriterOptions options;
        ASSERT_EQ(WriteArchiveImage(SampleFiles(), options, &image), 0);
        ASSERT_EQ(WriteBytesToFile(dir.File(fileName), image), 0);
        std::filesystem::create_directory(dir.File("Mixed"));
        ASSERT_EQ(WriteBytesToFile(dir.File("Mixed/sub.arc"), image), 0);
        EnterArchiveLayerLock();
        EmptyArchiveTable();
        CachedPrefixLength = 0;
        SetArchiveKeyText(nullptr);
        int index = -1;
        char inner[FullPathSize];
        EXPECT_EQ(LocateArchiveForPath((dir.path + "/data/image/balls.png").c_str(), &index, inner), 0)
            << fileName;
        ASSERT_GE(index, 0);
        EXPECT_STREQ(inner, "IMAGE\\BALLS.PNG");
        EXPECT_EQ(OpenArchiveTable[index]->refCount, 1);
        ReleaseArchiveReference(index);
        // Opened by the folder as written, named by its upper-case full path.
        EXPECT_EQ(LocateArchiveForPath((dir.path + "/Mixed/sub/a.txt").c_str(), &index, inner), 0);
        std::string windows = "Z:" + dir.path + "\\Mixed\\sub.ARC";
        for (char& c : windows) c = c == '/' ? '\\' : c;
        EXPECT_EQ(std::string(OpenArchiveTable[index]->record.path), windows);
        ReleaseArchiveReference(index);
        EXPECT_EQ(LocateArchiveForPath((dir.path + "/other/x.txt").c_str(), &index, inner), -1);
        EmptyArchiveTable();
        LeaveArchiveLayerLock();
    }
    CachedPrefixLength = 0;
    PlatformCalls = saved;
}

}  // namespace
