// The ranking file's operations: create, write, flush, size, read, rename over
// an existing file, remove, exists, and the refusals.
#include <unistd.h>

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "kit/file_temp_dir.h"
#include "platform/platform.h"

namespace {

// Each test enters a fresh FileTestFolder, so relative names such as ranking.dat resolve inside it
// and nothing is left behind.
class PlatformFiles : public ::testing::Test {
protected:
    void SetUp() override { dir.Enter(); }
    FileTestFolder dir;
};

TEST_F(PlatformFiles, WrittenBytesReadBackWithTheirSize) {
    const std::string bytes(352, '\x5A');
    PlatformFile f = PlatformCalls.fileOpen("ranking.tmp", PlatformOpenCreateWrite);
    ASSERT_NE(f, PlatformInvalidFile);
    uint32_t done = 0;
    // fileWrite returns nonzero on success and reports the bytes written through done.
    EXPECT_NE(PlatformCalls.fileWrite(f, bytes.data(), 352, &done), 0);
    EXPECT_EQ(done, 352u);
    EXPECT_NE(PlatformCalls.fileFlush(f), 0);
    int64_t size = -1;
    EXPECT_NE(PlatformCalls.fileSize(f, &size), 0);
    EXPECT_EQ(size, 352);
    EXPECT_NE(PlatformCalls.fileClose(f), 0);

    // The file was created as "ranking.tmp"; opening it in upper case still finds it through the
    // path mapping.
    f = PlatformCalls.fileOpen("RANKING.TMP", PlatformOpenRead);  // any case
    ASSERT_NE(f, PlatformInvalidFile);
    char back[400];
    EXPECT_NE(PlatformCalls.fileRead(f, back, sizeof back, &done), 0);
    EXPECT_EQ(done, 352u);  // a short count at the end, not a failure
    EXPECT_EQ(std::string(back, 352), bytes);
    // A read at the end of the file still succeeds, with zero bytes, which is how a caller detects
    // the end.
    EXPECT_NE(PlatformCalls.fileRead(f, back, 10, &done), 0);
    EXPECT_EQ(done, 0u);
    EXPECT_NE(PlatformCalls.fileClose(f), 0);
}

TEST_F(PlatformFiles, CreateWriteEmptiesAnExistingFile) {
    dir.Write("ranking.dat", std::string(500, 'x'));
    // CreateWrite truncates: the 500-byte file already reads as size 0 right after the open,
    // before any write.
    PlatformFile f = PlatformCalls.fileOpen("ranking.dat", PlatformOpenCreateWrite);
    ASSERT_NE(f, PlatformInvalidFile);
    int64_t size = -1;
    EXPECT_NE(PlatformCalls.fileSize(f, &size), 0);
    EXPECT_EQ(size, 0);
    EXPECT_NE(PlatformCalls.fileClose(f), 0);
}

// Each open here returns PlatformInvalidFile: a missing file for reading, a folder in either mode,
// drive C which maps to nothing, a parent folder that does not exist, and mode 7, which is neither
// open mode.
TEST_F(PlatformFiles, OpensThatCannotWorkFail) {
    EXPECT_EQ(PlatformCalls.fileOpen("missing.dat", PlatformOpenRead), PlatformInvalidFile);
    dir.MakeFolder("folder");
    EXPECT_EQ(PlatformCalls.fileOpen("folder", PlatformOpenRead), PlatformInvalidFile);
    EXPECT_EQ(PlatformCalls.fileOpen("folder", PlatformOpenCreateWrite), PlatformInvalidFile);
    EXPECT_EQ(PlatformCalls.fileOpen("C:\\ranking.dat", PlatformOpenCreateWrite), PlatformInvalidFile);
    EXPECT_EQ(PlatformCalls.fileOpen("nofolder\\ranking.dat", PlatformOpenCreateWrite),
              PlatformInvalidFile);
    dir.Write("x.dat", "x");
    EXPECT_EQ(PlatformCalls.fileOpen("x.dat", 7), PlatformInvalidFile);
}

TEST_F(PlatformFiles, AFileOpenIsNotSharedWithASecondOpen) {
    dir.Write("ranking.dat", "abc");
    PlatformFile first = PlatformCalls.fileOpen("ranking.dat", PlatformOpenRead);
    ASSERT_NE(first, PlatformInvalidFile);
    // While the first handle is open, a second open is refused even for reading, as with an open
    // that shares nothing.
    EXPECT_EQ(PlatformCalls.fileOpen("ranking.dat", PlatformOpenRead), PlatformInvalidFile);
    // Refused before it could empty the file under the first.
    EXPECT_EQ(PlatformCalls.fileOpen("ranking.dat", PlatformOpenCreateWrite), PlatformInvalidFile);
    EXPECT_EQ(dir.Read("ranking.dat"), "abc");
    EXPECT_NE(PlatformCalls.fileClose(first), 0);
    // Once the first handle is closed, the file opens again.
    PlatformFile again = PlatformCalls.fileOpen("ranking.dat", PlatformOpenRead);
    EXPECT_NE(again, PlatformInvalidFile);
    PlatformCalls.fileClose(again);
}

TEST_F(PlatformFiles, RenameReplacesTheTargetAndRemoveDeletes) {
    dir.Write("ranking.dat", "old");
    dir.Write("ranking.tmp", "new");
    EXPECT_NE(PlatformCalls.fileExists("ranking.dat"), 0);
    // Rename replaces an existing target instead of failing, and the source name is gone
    // afterwards.
    EXPECT_NE(PlatformCalls.fileRename("ranking.tmp", "ranking.dat"), 0);
    EXPECT_EQ(dir.Read("ranking.dat"), "new");
    EXPECT_EQ(PlatformCalls.fileExists("ranking.tmp"), 0);

    // The target named in another case is the same file, replaced in place.
    dir.Write("second.tmp", "newer");
    EXPECT_NE(PlatformCalls.fileRename("second.tmp", "RANKING.DAT"), 0);
    EXPECT_EQ(dir.Read("ranking.dat"), "newer");
    // access on the upper-case spelling fails, so no second file was created beside ranking.dat.
    EXPECT_EQ(access(dir.At("RANKING.DAT").c_str(), F_OK), -1);

    // A missing source fails with 0 and leaves the target's content as it was.
    EXPECT_EQ(PlatformCalls.fileRename("missing", "ranking.dat"), 0);
    EXPECT_EQ(dir.Read("ranking.dat"), "newer");

    // A read-only target is not replaced, even for root.
    dir.Write("third.tmp", "newest");
    ASSERT_EQ(chmod(dir.At("ranking.dat").c_str(), 0444), 0);
    // A plain POSIX rename decides by the folder's permissions, not the target's mode, so this 0
    // shows the platform call checks the target itself.
    EXPECT_EQ(PlatformCalls.fileRename("third.tmp", "ranking.dat"), 0);
    EXPECT_EQ(dir.Read("ranking.dat"), "newer");
    // The mode is restored so the remove below works and the folder can be cleaned up.
    ASSERT_EQ(chmod(dir.At("ranking.dat").c_str(), 0644), 0);

    EXPECT_NE(PlatformCalls.fileRemove("Ranking.Dat"), 0);
    EXPECT_EQ(PlatformCalls.fileExists("ranking.dat"), 0);
    // The file is already gone, so a second remove fails with 0.
    EXPECT_EQ(PlatformCalls.fileRemove("ranking.dat"), 0);
}

TEST_F(PlatformFiles, CallsOnAnInvalidFileFail) {
    // done starts at 99 so the test can see a failed read reset it to 0.
    uint32_t done = 99;
    char b[4];
    int64_t size;
    EXPECT_EQ(PlatformCalls.fileRead(PlatformInvalidFile, b, 4, &done), 0);
    EXPECT_EQ(done, 0u);
    EXPECT_EQ(PlatformCalls.fileWrite(PlatformInvalidFile, b, 4, &done), 0);
    EXPECT_EQ(PlatformCalls.fileFlush(PlatformInvalidFile), 0);
    EXPECT_EQ(PlatformCalls.fileSize(PlatformInvalidFile, &size), 0);
    EXPECT_EQ(PlatformCalls.fileClose(PlatformInvalidFile), 0);
}

TEST_F(PlatformFiles, AWriteToAReadOnlyFileFails) {
    dir.Write("ranking.dat", "abc");
    PlatformFile f = PlatformCalls.fileOpen("ranking.dat", PlatformOpenRead);
    ASSERT_NE(f, PlatformInvalidFile);
    uint32_t done = 99;
    // The handle was opened for reading only, so the write fails and reports no bytes written.
    EXPECT_EQ(PlatformCalls.fileWrite(f, "xyz", 3, &done), 0);
    EXPECT_EQ(done, 0u);
    PlatformCalls.fileClose(f);
}

TEST(PlatformTable, StartsWithThePosixCallsAndCanBePatched) {
    // PlatformCalls starts as a byte-for-byte copy of PlatformPosixFunctions; tests replace single
    // entries and restore the whole table afterwards.
    EXPECT_EQ(0, std::memcmp(&PlatformCalls, &PlatformPosixFunctions, sizeof PlatformCalls));
    PlatformFunctions saved = PlatformCalls;
    // A lambda without captures converts to the plain function pointer the table holds.
    PlatformCalls.fileExists = [](const char*) { return 1; };
    EXPECT_EQ(PlatformCalls.fileExists("surely not here"), 1);
    PlatformCalls = saved;
    // With the saved table back, the POSIX call answers again and finds no such file.
    EXPECT_EQ(PlatformCalls.fileExists("surely not here"), 0);
}

}  // namespace
