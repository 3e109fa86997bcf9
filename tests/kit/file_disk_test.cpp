// The kit's plain disk files: whole-element reads, the end flag, seeks, and
// opening through the platform's path mapping.
#include <cstdint>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "kit/file_temp_dir.h"
#include "kit/kit_files.h"
#include "platform/platform_paths.h"

namespace {

class KitDiskFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir.MakeFolder("Data");
        dir.Write("Data/Ten.bin", "0123456789");
        dir.Write("Data/Empty.bin", "");
        dir.Enter();
        file = KitFileOpen("data\\ten.bin", 0, 1, 0);
        ASSERT_NE(file, nullptr);
    }
    void TearDown() override {
        if (file) {
            EXPECT_EQ(KitFileClose(file), 0);
        }
    }

    FileTestFolder dir;
    KitFileRecord* file = nullptr;
    char buffer[64] = {};
};

TEST_F(KitDiskFile, ReadsWholeElementsOnly) {
    // 10 bytes: two elements of 4, the part element neither read nor consumed.
    EXPECT_EQ(KitFileRead(buffer, 4, 3, file), 2);
    EXPECT_EQ(std::string(buffer, 8), "01234567");
    EXPECT_EQ(KitFileTell(file), 8);
    EXPECT_EQ(KitFileAtEnd(file), 0);
    // Not one whole element left: 0 and the end flag.
    EXPECT_EQ(KitFileRead(buffer, 4, 1, file), 0);
    EXPECT_EQ(KitFileAtEnd(file), -1);
    EXPECT_EQ(KitFileTell(file), 8);
    // The two bytes are still there for smaller elements, after a seek.
    EXPECT_EQ(KitFileSeek(file, 0, 1), 0);
    EXPECT_EQ(KitFileAtEnd(file), 0);
    EXPECT_EQ(KitFileRead(buffer, 1, 5, file), 2);
    EXPECT_EQ(std::string(buffer, 2), "89");
}

TEST_F(KitDiskFile, AReadEndingAtTheEndLeavesTheFlagToTheNextRead) {
    EXPECT_EQ(KitFileRead(buffer, 1, 10, file), 10);
    EXPECT_EQ(KitFileAtEnd(file), 0);
    EXPECT_EQ(KitFileRead(buffer, 1, 1, file), 0);
    EXPECT_EQ(KitFileAtEnd(file), -1);
    EXPECT_EQ(KitFileSeek(file, 0, 0), 0);
    EXPECT_EQ(KitFileAtEnd(file), 0);
}

TEST_F(KitDiskFile, ZeroSizedReadsChangeNothing) {
    EXPECT_EQ(KitFileRead(buffer, 0, 5, file), 0);
    EXPECT_EQ(KitFileRead(buffer, 5, 0, file), 0);
    EXPECT_EQ(KitFileTell(file), 0);
    EXPECT_EQ(KitFileAtEnd(file), 0);
}

TEST_F(KitDiskFile, HugeElementSizesAndCountsDoNotOverflow) {
    EXPECT_EQ(KitFileRead(buffer, 1, UINT32_MAX, file), 10);
    EXPECT_EQ(KitFileSeek(file, 0, 0), 0);
    EXPECT_EQ(KitFileRead(buffer, UINT32_MAX, UINT32_MAX, file), 0);
    EXPECT_EQ(KitFileAtEnd(file), -1);
    EXPECT_EQ(KitFileTell(file), 0);
    // 0x80000001 * 2 wraps to 2 in 32 bits; the file has no such element.
    EXPECT_EQ(KitFileSeek(file, 0, 0), 0);
    EXPECT_EQ(KitFileRead(buffer, 0x80000001u, 2, file), 0);
}

TEST_F(KitDiskFile, SeeksFromEachOrigin) {
    struct Case {
        int64_t offset;
        int origin;
        int result;
        int64_t position;  // after the seek
    } cases[] = {
        {3, 0, 0, 3},   {2, 1, 0, 5},   {-1, 1, 0, 4},  {0, 2, 0, 10}, {-4, 2, 0, 6},
        {-7, 1, -1, 6}, {-1, 0, -1, 6}, {-11, 2, -1, 6},
        {INT64_MAX, 1, -1, 6},          // position + offset would overflow
        {25, 0, 0, 25},                 // beyond the end, as Windows allows
        {7, 9, 0, 7},                   // an unknown origin counts from the start
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KitFileSeek(file, c.offset, c.origin), c.result) << c.offset << "," << c.origin;
        EXPECT_EQ(KitFileTell(file), c.position) << c.offset << "," << c.origin;
    }
    // A read beyond the end finds nothing and sets the flag.
    EXPECT_EQ(KitFileSeek(file, 25, 0), 0);
    EXPECT_EQ(KitFileRead(buffer, 1, 1, file), 0);
    EXPECT_EQ(KitFileAtEnd(file), -1);
    EXPECT_EQ(KitFileIsIdle(file), 1);
}

TEST_F(KitDiskFile, OpensOnlyExistingFiles) {
    EXPECT_EQ(KitFileOpen("data\\missing.bin", 0, 1, 0), nullptr);
    EXPECT_EQ(KitFileOpen("data", 0, 1, 0), nullptr);  // a folder is no file
    EXPECT_EQ(KitFileOpen("C:\\data\\ten.bin", 0, 1, 0), nullptr);
    EXPECT_EQ(KitFileOpen(nullptr, 0, 1, 0), nullptr);

    std::string windows = dir.Windows() + "\\DATA\\TEN.BIN";
    KitFileRecord* again = KitFileOpen(windows.c_str(), 0, 1, 0);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(KitFileRead(buffer, 10, 1, again), 1);  // the whole file as one element
    EXPECT_EQ(KitFileClose(again), 0);

    KitFileRecord* empty = KitFileOpen("data/empty.bin", 0, 1, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(KitFileRead(buffer, 1, 1, empty), 0);
    EXPECT_EQ(KitFileAtEnd(empty), -1);
    EXPECT_EQ(KitFileClose(empty), 0);
}

// During a loading pass small reads come from a window read ahead: the same
// whole elements, positions and end flag as without a pass (the line reader's
// pattern: a line's worth, the size from a seek to the end, back again).
TEST_F(KitDiskFile, ReadsInALoadingPassAnswerAsWithoutOne) {
    PlatformBeginLoadingPass();
    EXPECT_EQ(KitFileRead(buffer, 4, 3, file), 2);
    EXPECT_EQ(std::string(buffer, 8), "01234567");
    EXPECT_EQ(KitFileTell(file), 8);
    EXPECT_EQ(KitFileSeek(file, 0, 2), 0);
    EXPECT_EQ(KitFileTell(file), 10);
    EXPECT_EQ(KitFileSeek(file, 3, 0), 0);
    EXPECT_EQ(KitFileRead(buffer, 1, 4, file), 4);
    EXPECT_EQ(std::string(buffer, 4), "3456");
    EXPECT_EQ(KitFileSeek(file, 8, 0), 0);
    EXPECT_EQ(KitFileRead(buffer, 4, 1, file), 0);
    EXPECT_EQ(KitFileAtEnd(file), -1);
    EXPECT_EQ(KitFileTell(file), 8);
    EXPECT_EQ(KitFileSeek(file, 0, 1), 0);
    EXPECT_EQ(KitFileRead(buffer, 1, 5, file), 2);
    EXPECT_EQ(std::string(buffer, 2), "89");
    // Large reads go straight to the file, as outside a pass.
    EXPECT_EQ(KitFileSeek(file, 0, 0), 0);
    EXPECT_EQ(KitFileRead(buffer, 1, UINT32_MAX, file), 10);
    PlatformEndLoadingPass();
}

// The end is always asked of the file, and nothing the window held outlives
// the pass: a file cut or grown is read as it is then.
TEST_F(KitDiskFile, TheWindowDoesNotOutliveThePass) {
    PlatformBeginLoadingPass();
    EXPECT_EQ(KitFileRead(buffer, 1, 10, file), 10);
    dir.Write("Data/Ten.bin", "0123456789ab");  // grown during the pass
    EXPECT_EQ(KitFileRead(buffer, 1, 4, file), 2);
    EXPECT_EQ(std::string(buffer, 2), "ab");
    PlatformEndLoadingPass();

    dir.Write("Data/Ten.bin", "xyz");
    EXPECT_EQ(KitFileSeek(file, 0, 2), 0);
    EXPECT_EQ(KitFileTell(file), 3);
    EXPECT_EQ(KitFileSeek(file, 0, 0), 0);
    EXPECT_EQ(KitFileRead(buffer, 1, 8, file), 3);
    EXPECT_EQ(std::string(buffer, 3), "xyz");

    // Nor into the next pass.
    PlatformBeginLoadingPass();
    dir.Write("Data/Ten.bin", "pq");
    EXPECT_EQ(KitFileSeek(file, 0, 2), 0);
    EXPECT_EQ(KitFileTell(file), 2);
    PlatformEndLoadingPass();
}

TEST(KitMemory, EveryRequestGetsABlockOfItsOwn) {
    void* a = KitAlloc(0);
    void* b = KitAlloc(16);
    EXPECT_NE(a, nullptr);
    EXPECT_NE(b, nullptr);
    EXPECT_NE(a, b);
    KitFree(a);
    KitFree(b);
    KitFree(nullptr);
}

}  // namespace
