// The ranking store on the real file system, through the POSIX platform layer,
// in a folder of its own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "common/sjis.h"
#include "platform/platform.h"
#include "ranking_image.h"
#include "store/ranking.h"

namespace {

// The texts of message boxes the store showed during the current test, oldest first.
std::vector<std::string> DiskMessages;

// Answers 1 to every box; only the text is kept.
int CaptureMessage(void*, const char* text, const char*, unsigned int) {
    DiskMessages.push_back(text);
    return 1;
}

// Each test runs in a new empty folder under the build directory, with the real POSIX file calls
// and message boxes captured.
class RankingDiskTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder the test started in, returned to in TearDown.
        ASSERT_NE(nullptr, getcwd(previous, sizeof previous));
        std::string pattern = std::string(VANTREL_BINARY_DIR) + "/ranking_disk_XXXXXX";
        // mkdtemp fills in the XXXXXX in place, so the pattern has to be in a writable buffer.
        snprintf(folder, sizeof folder, "%s", pattern.c_str());
        ASSERT_NE(nullptr, mkdtemp(folder));
        ASSERT_EQ(0, chdir(folder));
        saved = PlatformCalls;
        // The whole table is replaced, so patches left by other tests cannot reach the store.
        PlatformCalls = PlatformPosixFunctions;
        PlatformCalls.messageBox = CaptureMessage;
        DiskMessages.clear();
    }
    void TearDown() override {
        PlatformCalls = saved;
        // Only the names the store uses are removed; if anything else is left behind, the rmdir of
        // the folder fails and the test reports it.
        for (const char* name : {"ranking.dat", "ranking.dat.tmp", "ranking.dat.bak", "ranking.dat.bak.1",
                                 "ranking.dat.bak.2"}) {
            struct stat info;
            if (stat(name, &info) == 0) {
                // A test may leave a directory under one of these names, and that needs rmdir,
                // since unlink does not remove directories.
                if (S_ISDIR(info.st_mode)) rmdir(name); else unlink(name);
            }
        }
        EXPECT_EQ(0, chdir(previous));
        EXPECT_EQ(0, rmdir(folder));
    }
    char previous[4096];
    char folder[4096];
    PlatformFunctions saved;
};

// Gives the whole file as bytes, or no bytes if it cannot be opened.
Bytes ReadFile(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const char* name, const Bytes& bytes) {
    std::ofstream out(name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool Exists(const char* name) {
    struct stat info;
    return stat(name, &info) == 0;
}

// The bytes a first run is expected to write.
Bytes Default() { return MakeRankingFile(DefaultRankingRows(), BuildRankingKey()); }

TEST_F(RankingDiskTest, FirstRunWritesTheDefaultRankingAndReadsItBack) {
    // With no ranking.dat in the folder, the load writes the default file without a message.
    LoadRanking();
    EXPECT_TRUE(DiskMessages.empty());
    EXPECT_EQ(Default(), ReadFile("ranking.dat"));
    EXPECT_FALSE(Exists("ranking.dat.tmp"));

    RankingData.entries[9].score = 150;
    ASSERT_TRUE(SaveRanking());
    // The expected table is built separately, so the comparison does not rest on RankingData.
    RankingTable committed = DefaultRankingRows();
    committed.entries[9].score = 150;
    LoadRanking();
    EXPECT_TRUE(DiskMessages.empty());
    EXPECT_TRUE(SameRows(committed, RankingData));
    EXPECT_EQ(MakeRankingFile(committed, BuildRankingKey()), ReadFile("ranking.dat"));
    // A save over an undamaged file leaves no backup.
    EXPECT_FALSE(Exists("ranking.dat.bak"));
}

TEST_F(RankingDiskTest, DamagedFileIsKeptAndReplaced) {
    Bytes damaged = Default();
    // One extra byte makes the file fail its check.
    damaged.push_back('x');
    WriteFile("ranking.dat", damaged);
    LoadRanking();
    ASSERT_EQ(1u, DiskMessages.size());
    EXPECT_EQ(Cp932("ランキングデータが壊れています。"), DiskMessages[0]);
    EXPECT_EQ(damaged, ReadFile("ranking.dat.bak"));
    EXPECT_EQ(Default(), ReadFile("ranking.dat"));
    EXPECT_FALSE(Exists("ranking.dat.tmp"));
}

TEST_F(RankingDiskTest, SaveThatCannotWriteLeavesTheOldFile) {
    Bytes old = MakeRankingFile(DefaultRankingRows(), BuildRankingKey());
    WriteFile("ranking.dat", old);
    LoadRanking();
    ASSERT_TRUE(DiskMessages.empty());
    // A directory under the temporary name makes creating the new file fail.
    ASSERT_EQ(0, mkdir("ranking.dat.tmp", 0755));  // the new file cannot be created
    RankingData.entries[0].score = 2000;
    EXPECT_FALSE(SaveRanking());
    ASSERT_EQ(1u, DiskMessages.size());
    EXPECT_EQ(Cp932("ランキングデータの書き込みに失敗しました。"), DiskMessages[0]);
    EXPECT_EQ(old, ReadFile("ranking.dat"));
    // After a failed save the change is still in memory, and the table still passes its check.
    EXPECT_EQ(2000, RankingData.entries[0].score);
    EXPECT_TRUE(VerifyRankingTable());
}

TEST_F(RankingDiskTest, ReadOnlyFileIsNotReplaced) {
    Bytes old = MakeRankingFile(DefaultRankingRows(), BuildRankingKey());
    WriteFile("ranking.dat", old);
    ASSERT_EQ(0, chmod("ranking.dat", 0444));
    LoadRanking();
    ASSERT_TRUE(DiskMessages.empty());
    RankingData.entries[0].score = 2000;
    EXPECT_FALSE(SaveRanking());
    ASSERT_EQ(1u, DiskMessages.size());
    EXPECT_EQ(Cp932("ランキングデータの書き込みに失敗しました。"), DiskMessages[0]);
    EXPECT_EQ(old, ReadFile("ranking.dat"));
    // The temporary file written on the way must be gone after the failure.
    EXPECT_NE(0, access("ranking.dat.tmp", F_OK)) << "the new file is cleaned up";
    // Write permission is given back before TearDown.
    chmod("ranking.dat", 0644);
}

// A damaged file the player made read-only is not replaced: the rewrite fails
// (its message first), and so it is at every load.
TEST_F(RankingDiskTest, DamagedReadOnlyFileStaysAsItWas) {
    Bytes damaged = Default();
    // Flipping one bit is enough to damage the file.
    damaged[40] ^= 1;
    WriteFile("ranking.dat", damaged);
    ASSERT_EQ(0, chmod("ranking.dat", 0444));
    // A second load shows that the first one changed nothing on disk.
    for (int load = 0; load < 2; load++) {
        DiskMessages.clear();
        LoadRanking();
        ASSERT_EQ(2u, DiskMessages.size());
        EXPECT_EQ(Cp932("ランキングデータの書き込みに失敗しました。"), DiskMessages[0]);
        EXPECT_EQ(Cp932("ランキングデータが壊れています。"), DiskMessages[1]);
        EXPECT_EQ(damaged, ReadFile("ranking.dat"));
        struct stat info;
        ASSERT_EQ(0, stat("ranking.dat", &info));
        EXPECT_EQ(0u, info.st_mode & 0222) << "still read-only";
        EXPECT_FALSE(Exists("ranking.dat.bak"));
        EXPECT_FALSE(Exists("ranking.dat.tmp"));
        // The table in memory holds the same default score as after a file that cannot be read.
        EXPECT_EQ(1000, RankingData.entries[0].score);
        EXPECT_TRUE(VerifyRankingTable());
    }
}

// A kept file left read-only does not block the saves after it: the next
// damaged file is kept under a numbered name, and a numbered one that can be
// replaced is replaced.
TEST_F(RankingDiskTest, ReadOnlyBackupDoesNotBlockSaving) {
    Bytes protectedCopy = Default();
    // One byte short: a damaged file already kept, and read-only so it cannot be replaced.
    protectedCopy.pop_back();
    WriteFile("ranking.dat.bak", protectedCopy);
    ASSERT_EQ(0, chmod("ranking.dat.bak", 0444));

    Bytes first = Default();
    first[0] ^= 1;
    WriteFile("ranking.dat", first);
    LoadRanking();
    ASSERT_EQ(1u, DiskMessages.size());
    EXPECT_EQ(Cp932("ランキングデータが壊れています。"), DiskMessages[0]);
    EXPECT_EQ(Default(), ReadFile("ranking.dat"));
    EXPECT_EQ(protectedCopy, ReadFile("ranking.dat.bak"));
    // The read-only .bak is skipped and the damaged file goes to the first numbered name.
    EXPECT_EQ(first, ReadFile("ranking.dat.bak.1"));

    Bytes second = Default();
    second[200] ^= 1;
    WriteFile("ranking.dat", second);
    DiskMessages.clear();
    LoadRanking();
    ASSERT_EQ(1u, DiskMessages.size());
    // The first numbered name is writable, so the next damaged file replaces it rather than taking
    // a new name.
    EXPECT_EQ(second, ReadFile("ranking.dat.bak.1"));
    EXPECT_EQ(protectedCopy, ReadFile("ranking.dat.bak"));

    // With the first numbered name read-only as well, the next one takes it.
    ASSERT_EQ(0, chmod("ranking.dat.bak.1", 0444));
    WriteFile("ranking.dat", first);
    DiskMessages.clear();
    LoadRanking();
    ASSERT_EQ(1u, DiskMessages.size());
    EXPECT_EQ(first, ReadFile("ranking.dat.bak.2"));
    EXPECT_EQ(second, ReadFile("ranking.dat.bak.1"));

    DiskMessages.clear();
    // This load reads the default file written by the load above, so there is no message, and a
    // save afterwards still succeeds with the read-only backups there.
    LoadRanking();
    EXPECT_TRUE(DiskMessages.empty());
    RankingData.entries[0].score = 2000;
    EXPECT_TRUE(SaveRanking());
    EXPECT_TRUE(DiskMessages.empty());
}

TEST_F(RankingDiskTest, FileThatCannotBeReadIsLeftAlone) {
    // The name exists but cannot be read as a file: the store must show a read error and leave it
    // as it is.
    ASSERT_EQ(0, mkdir("ranking.dat", 0755));  // there, but no file to read
    LoadRanking();
    ASSERT_EQ(1u, DiskMessages.size());
    EXPECT_EQ(Cp932("ランキングデータの読み込みエラーです。"), DiskMessages[0]);
    struct stat info;
    ASSERT_EQ(0, stat("ranking.dat", &info));
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // Nothing could be read, so the table holds its defaults and still passes its check.
    EXPECT_EQ(1000, RankingData.entries[0].score);
    EXPECT_TRUE(VerifyRankingTable());
}

}  // namespace
