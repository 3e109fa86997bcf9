// The file slots: handles, the choice between an archive and the loose file
// in both priorities, the table's limit with its log line, the element rules
// of the read slot, bad handles, LoadWholeFile, and the slots installed into
// the kit with the line reader reading a script from an archive.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "archive/archive_memory.h"
#include "archive/archive_paths.h"
#include "archive/archive_slots.h"
#include "archive_fixture.h"
#include "kit/file_log.h"
#include "kit/kit.h"
#include "kit/kit_file_layer.h"

namespace {

const std::vector<uint8_t> Ten = RandomBytes(10, 31);
const std::vector<uint8_t> Packed(5000, 'p');

class SlotsTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnterArchiveLayerLock();
        EmptyArchiveTable();
        LeaveArchiveLayerLock();
        CachedPrefixLength = 0;
        SetArchiveFolderFirst(0);
        SetArchiveKeyText("slot key");
        ArchiveWriterOptions options;
        options.keyText = "slot key";
        std::vector<ArchiveInputFile> files = {
            {"ten.bin", Ten, 0},
            {"image/packed.bin", Packed, 0},
            {"empty.bin", {}, 0},
            {"script.txt", {'a', '\r', '\n', 'b', 'c', '\r', '\n', 'd'}, 0},
            {"\x94\x5C\x97\xCD.bin", {7, 7}, 0},  // 能力.bin in code page 932
        };
        std::vector<uint8_t> image;
        ASSERT_EQ(WriteArchiveImage(files, options, &image), 0);
        ASSERT_EQ(WriteBytesToFile(dir.File("data.arc"), image), 0);
        std::filesystem::create_directories(dir.File("data"));
        std::filesystem::create_directories(dir.File("loose"));
        ASSERT_EQ(WriteBytesToFile(dir.File("data/ten.bin"), {1, 2, 3}), 0);      // beside the archive
        ASSERT_EQ(WriteBytesToFile(dir.File("data/only_loose.bin"), {4, 5}), 0);  // not in it
        ASSERT_EQ(WriteBytesToFile(dir.File("loose/ten.bin"), Ten), 0);
        ASSERT_EQ(WriteBytesToFile(dir.File("loose/empty.bin"), {}), 0);
    }
    void TearDown() override {
        for (int i = 0; i < OpenFileLimit; i++) {
            if (OpenFileTable[i]) ArchiveLayerClose(i | LayerHandleTag);
        }
        EnterArchiveLayerLock();
        EmptyArchiveTable();
        LeaveArchiveLayerLock();
        CachedPrefixLength = 0;
        SetArchiveFolderFirst(0);
        SetArchiveKeyText(nullptr);
    }
    std::string In(const std::string& name) const { return dir.File("data/" + name); }
    std::string Loose(const std::string& name) const { return dir.File("loose/" + name); }
    static std::vector<uint8_t> ReadBack(int handle, size_t most = 100000) {
        std::vector<uint8_t> out(most);
        int n = ArchiveLayerRead(out.data(), 1, static_cast<uint32_t>(most), handle);
        // As the kit does: a deferred read's bytes are final once the idle
        // test has said so.
        while (ArchiveLayerIsReady(handle) == 0) {
        }
        out.resize(n > 0 ? static_cast<size_t>(n) : 0);
        return out;
    }
    TempFolder dir;
};

TEST_F(SlotsTest, HandlesAndSources) {
    int first = ArchiveLayerOpen(In("ten.bin").c_str(), 0, 1, 0);
    EXPECT_EQ(static_cast<uint32_t>(first), 0xF0000000u);  // negative, and a success
    EXPECT_EQ(ReadBack(first), Ten);                       // from the archive, not the loose file
    EXPECT_EQ(OpenFileTable[0]->inArchive, 1);
    int index = OpenFileTable[0]->archiveIndex;
    int second = ArchiveLayerOpen(In("IMAGE\\packed.bin").c_str(), 0, 1, 0);
    EXPECT_EQ(static_cast<uint32_t>(second), 0xF0000001u);
    EXPECT_EQ(ReadBack(second), Packed);
    EXPECT_EQ(OpenArchiveTable[index]->refCount, 2);
    EXPECT_EQ(OpenFileCount, 2);
    EXPECT_EQ(ArchiveLayerClose(first), 0);
    EXPECT_EQ(ArchiveLayerClose(first), -1);  // twice: a bad handle
    EXPECT_EQ(OpenFileCount, 1);
    EXPECT_EQ(OpenArchiveTable[index]->refCount, 1);
    // The lowest free slot is taken again.
    int loose = ArchiveLayerOpen(Loose("ten.bin").c_str(), 0, 1, 0);
    EXPECT_EQ(static_cast<uint32_t>(loose), 0xF0000000u);
    EXPECT_EQ(OpenFileTable[0]->inArchive, 0);
    EXPECT_EQ(ReadBack(loose), Ten);
    // The tag is not tested: the index alone names the file.
    EXPECT_EQ(ArchiveLayerTell(0), 10);
    ArchiveLayerClose(loose);
    ArchiveLayerClose(second);
    EXPECT_EQ(OpenArchiveTable[index]->refCount, 0);
    EXPECT_NE(OpenArchiveTable[index], nullptr);  // stays open without references
    // A UTF-8 path inside the archive finds the code-page-932 name.
    int nou = ArchiveLayerOpen(In("\xE8\x83\xBD\xE5\x8A\x9B.bin").c_str(), 0, 1, 0);
    ASSERT_NE(nou, 0);
    EXPECT_EQ(ReadBack(nou), (std::vector<uint8_t>{7, 7}));
    ArchiveLayerClose(nou);
}

// A file beside a folder of the same name whose code-page-932 name ends in
// 0x5C (能 is 0x94 0x5C, 表 0x95 0x5C): its UTF-8 path names the file, and
// the folder is still entered below it.
TEST_F(SlotsTest, FileBesideAFolderOfTheSameName) {
    ArchiveWriterOptions options;
    options.keyText = "slot key";
    options.fileBesideFolder = true;
    const std::string nou = "\x94\x5C";
    const std::string hyouji = "\x95\x5C\x8E\xA6.txt";
    std::vector<uint8_t> image;
    ASSERT_EQ(WriteArchiveImage({{nou, {1}, 0}, {nou + "/in.txt", {2}, 0}, {hyouji + "/in.txt", {3}, 0},
                                 {hyouji, {4}, 0}},
                                options, &image),
              0);
    ASSERT_EQ(WriteBytesToFile(dir.File("same.arc"), image), 0);
    const std::string nouUtf8 = "\xE8\x83\xBD";
    const std::string hyoujiUtf8 = "\xE8\xA1\xA8\xE7\xA4\xBA.txt";
    const struct {
        std::string inner;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {nouUtf8, {1}},
        {nouUtf8 + "/in.txt", {2}},
        {hyoujiUtf8 + "\\in.txt", {3}},
        {hyoujiUtf8, {4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inner);
        int h = ArchiveLayerOpen(dir.File("same/" + c.inner).c_str(), 0, 1, 0);
        EXPECT_NE(h, 0);
        if (h != 0) {
            EXPECT_EQ(ReadBack(h), c.bytes);
        }
        ArchiveLayerClose(h);
        EXPECT_EQ(ArchiveHasFile(dir.File("same.arc").c_str(), c.inner.c_str()), 1);
    }
    // Behind a separator the name is the folder's.
    EXPECT_EQ(ArchiveHasFile(dir.File("same.arc").c_str(), ("\\" + hyoujiUtf8).c_str()), 0);
}

// A working directory below a folder whose name holds ':' (only a POSIX name
// can): the game's data paths, which climb with no "..", find the archive
// and the loose files there.
TEST_F(SlotsTest, WorkingDirectoryBelowAFolderNamedWithAColon) {
    std::filesystem::create_directories(dir.File("c:d/loose"));
    std::filesystem::copy_file(dir.File("data.arc"), dir.File("c:d/data.arc"));
    ASSERT_EQ(WriteBytesToFile(dir.File("c:d/loose/ten.bin"), Ten), 0);
    char saved[PATH_MAX];
    ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
    ASSERT_EQ(chdir(dir.File("c:d").c_str()), 0);
    int packed = ArchiveLayerOpen("data/image/packed.bin", 0, 1, 0);
    int ten = ArchiveLayerOpen("data\\ten.bin", 0, 1, 0);
    int loose = ArchiveLayerOpen("loose/ten.bin", 0, 1, 0);
    ASSERT_EQ(chdir(saved), 0);
    ASSERT_NE(packed, 0);
    EXPECT_EQ(OpenFileTable[packed & LayerHandleIndexMask]->inArchive, 1);
    EXPECT_EQ(ReadBack(packed), Packed);
    ASSERT_NE(ten, 0);
    EXPECT_EQ(ReadBack(ten), Ten);
    ASSERT_NE(loose, 0);
    EXPECT_EQ(OpenFileTable[loose & LayerHandleIndexMask]->inArchive, 0);
    EXPECT_EQ(ReadBack(loose), Ten);
    EXPECT_NE(std::string(CachedArchivePath).find("\\C:D\\DATA.ARC"), std::string::npos);
}

TEST_F(SlotsTest, ArchiveOrFolderFirst) {
    // Archive first: a file missing from the archive is not taken from disk,
    // and the lookup's reference is given back.
    EXPECT_EQ(ArchiveLayerOpen(In("only_loose.bin").c_str(), 0, 1, 0), 0);
    EXPECT_EQ(ArchiveLayerOpen(In("image").c_str(), 0, 1, 0), 0);  // a directory
    int index = FindOpenArchiveByPath(CachedArchivePath);
    ASSERT_GE(index, 0);
    EXPECT_EQ(OpenArchiveTable[index]->refCount, 0);
    EXPECT_EQ(OpenFileCount, 0);
    // Folder first: the loose file wins where it exists, the archive serves the rest.
    SetArchiveFolderFirst(1);
    int h = ArchiveLayerOpen(In("only_loose.bin").c_str(), 0, 1, 0);
    EXPECT_EQ(ReadBack(h), (std::vector<uint8_t>{4, 5}));
    int t = ArchiveLayerOpen(In("ten.bin").c_str(), 0, 1, 0);
    EXPECT_EQ(ReadBack(t), (std::vector<uint8_t>{1, 2, 3}));
    int p = ArchiveLayerOpen(In("image/packed.bin").c_str(), 0, 1, 0);
    EXPECT_EQ(ReadBack(p), Packed);
    EXPECT_EQ(ArchiveLayerOpen(In("nowhere.bin").c_str(), 0, 1, 0), 0);
    ArchiveLayerClose(h);
    ArchiveLayerClose(t);
    ArchiveLayerClose(p);
    // No archive at all: loose files, by the caller's path.
    EXPECT_EQ(ArchiveLayerOpen(dir.File("data.arc/ten.bin").c_str(), 0, 1, 0), 0);
    SetArchiveFolderFirst(0);
    int l = ArchiveLayerOpen(Loose("ten.bin").c_str(), 0, 1, 0);
    EXPECT_EQ(ReadBack(l), Ten);
    ArchiveLayerClose(l);
    EXPECT_EQ(ArchiveLayerOpen(nullptr, 0, 1, 0), 0);
}

TEST_F(SlotsTest, ReadSeekAndEndByTheElementRules) {
    for (const std::string& path : {In("ten.bin"), Loose("ten.bin")}) {
        bool inArchive = path == In("ten.bin");
        int h = ArchiveLayerOpen(path.c_str(), 0, 1, 0);
        ASSERT_NE(h, 0);
        uint8_t b[16];
        EXPECT_EQ(ArchiveLayerRead(b, 0, 5, h), 0);  // elementSize 0: nothing
        EXPECT_EQ(ArchiveLayerTell(h), 0);
        // With 10 bytes left, (4, 3) gives 2 elements; inside an archive the
        // part element is consumed too.
        EXPECT_EQ(ArchiveLayerRead(b, 4, 3, h), 2);
        EXPECT_EQ(ArchiveLayerTell(h), inArchive ? 10 : 8) << path;
        EXPECT_EQ(ArchiveLayerAtEnd(h), 0);
        ArchiveLayerRead(b, 4, 1, h);
        EXPECT_EQ(ArchiveLayerRead(b, 4, 1, h), 0);
        EXPECT_EQ(ArchiveLayerAtEnd(h), -1);
        EXPECT_EQ(ArchiveLayerSeek(h, 0, 2), 0);
        EXPECT_EQ(ArchiveLayerAtEnd(h), 0);
        EXPECT_EQ(ArchiveLayerTell(h), 10);
        EXPECT_EQ(ArchiveLayerSeek(h, -3, 2), 0);
        EXPECT_EQ(ArchiveLayerTell(h), 7);
        EXPECT_EQ(ArchiveLayerSeek(h, 2, 9), 0);  // any other origin: from the start
        EXPECT_EQ(ArchiveLayerTell(h), 2);
        EXPECT_EQ(ArchiveLayerIsReady(h), 1);
        // A byte count that overflows 32 bits: (2, 0x80000001) reads what is
        // left, 8 bytes, and counts 4 elements (not 1).
        EXPECT_EQ(ArchiveLayerRead(b, 2, 0x80000001u, h), 4);
        EXPECT_EQ(std::vector<uint8_t>(b, b + 8), std::vector<uint8_t>(Ten.begin() + 2, Ten.end()));
        if (inArchive) {
            // Seeks clamp inside an archive; beyond 2^31 as well.
            EXPECT_EQ(ArchiveLayerSeek(h, 0x80000005ll, 0), 0);
            EXPECT_EQ(ArchiveLayerTell(h), 10);
            EXPECT_EQ(ArchiveLayerSeek(h, -20, 1), 0);
            EXPECT_EQ(ArchiveLayerTell(h), 0);
        } else {
            EXPECT_EQ(ArchiveLayerSeek(h, -20, 0), -1);  // the system refuses
        }
        ArchiveLayerClose(h);
    }
    // A packed file: seek (0, 2) and tell give its original size.
    int p = ArchiveLayerOpen(In("image/packed.bin").c_str(), 0, 1, 0);
    ArchiveLayerSeek(p, 0, 2);
    EXPECT_EQ(ArchiveLayerTell(p), 5000);
    ArchiveLayerClose(p);
}

TEST_F(SlotsTest, BadHandles) {
    uint8_t b[4];
    for (int bad : {static_cast<int>(0xF0000005u), 0x8000, 0x0FFFFFFF, static_cast<int>(0xF0008000u), -1}) {
        EXPECT_EQ(ArchiveLayerClose(bad), -1) << bad;
        EXPECT_EQ(ArchiveLayerTell(bad), -1);
        EXPECT_EQ(ArchiveLayerSeek(bad, 0, 0), -1);
        EXPECT_EQ(ArchiveLayerRead(b, 1, 4, bad), -1);
        EXPECT_EQ(ArchiveLayerAtEnd(bad), -1);
        EXPECT_EQ(ArchiveLayerIsReady(bad), -1);
    }
}

TEST_F(SlotsTest, TableLimitWithItsLogLine) {
    // 32767 slots taken by stand-in entries: the next open takes the last slot.
    for (int i = 0; i < OpenFileLimit - 1; i++) {
        OpenFileTable[i] = static_cast<OpenFileEntry*>(KitAlloc(sizeof(OpenFileEntry)));
        std::memset(OpenFileTable[i], 0, sizeof(OpenFileEntry));
    }
    OpenFileCount = OpenFileLimit - 1;
    int last = ArchiveLayerOpen(In("ten.bin").c_str(), 0, 1, 0);
    EXPECT_EQ(static_cast<uint32_t>(last), 0xF0007FFFu);
    char saved[PATH_MAX];
    ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
    ASSERT_EQ(chdir(dir.path.c_str()), 0);
    KitLogEnabled = 1;
    EXPECT_EQ(ArchiveLayerOpen(In("ten.bin").c_str(), 0, 1, 0), 0);
    EXPECT_EQ(ArchiveLayerOpen(Loose("ten.bin").c_str(), 0, 1, 0), 0);
    KitLogEnabled = 0;
    ASSERT_EQ(chdir(saved), 0);
    std::ifstream log(dir.File(KitLogFileName), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    // "同時に開けるファイルの数が限界を超えました\n", twice.
    const std::string line =
        "\x93\xaf\x8e\x9e\x82\xc9\x8a\x4a\x82\xaf\x82\xe9\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcc\x90\x94"
        "\x82\xaa\x8c\xc0\x8a\x45\x82\xf0\x92\xb4\x82\xa6\x82\xdc\x82\xb5\x82\xbd\n";
    EXPECT_EQ(text, line + line);
    EXPECT_EQ(OpenFileCount, OpenFileLimit);
    // A close makes room again.
    EXPECT_EQ(ArchiveLayerClose(0x1234 | LayerHandleTag), 0);
    EXPECT_EQ(static_cast<uint32_t>(ArchiveLayerOpen(Loose("ten.bin").c_str(), 0, 1, 0)), 0xF0001234u);
}

TEST_F(SlotsTest, LoadWholeFile) {
    std::vector<uint8_t> buffer(64, 0xEE);
    EXPECT_EQ(LoadWholeFile(In("missing.bin").c_str(), buffer.data(), 64), 0);
    EXPECT_EQ(LoadWholeFile(In("empty.bin").c_str(), buffer.data(), 64), 0);
    EXPECT_EQ(LoadWholeFile(Loose("empty.bin").c_str(), buffer.data(), 64), 0);
    EXPECT_EQ(LoadWholeFile(In("ten.bin").c_str(), buffer.data(), 9), 10);  // too small: nothing read
    EXPECT_EQ(buffer[0], 0xEE);
    EXPECT_EQ(LoadWholeFile(In("ten.bin").c_str(), buffer.data(), 10), 10);
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 10), Ten);
    EXPECT_EQ(LoadWholeFile(In("image/packed.bin").c_str(), buffer.data(), 64), 5000);
    EXPECT_EQ(OpenFileCount, 0);
}

TEST_F(SlotsTest, OpensAndClosesFromManyThreads) {
    // Opens and closes take the layer's lock; reads work on their own handle.
    std::vector<std::thread> threads;
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; t++) {
        threads.emplace_back([&, t] {
            for (int k = 0; k < 150; k++) {
                bool packed = (k + t) % 2 == 0;
                int h = ArchiveLayerOpen(In(packed ? "image/packed.bin" : "ten.bin").c_str(), 0, 1, k % 3 == 0);
                if (h == 0 || ReadBack(h) != (packed ? Packed : Ten)) failures[t]++;
                if (ArchiveLayerClose(h) != 0) failures[t]++;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
    EXPECT_EQ(OpenFileCount, 0);
    int index = FindOpenArchiveByPath(CachedArchivePath);
    ASSERT_GE(index, 0);
    EXPECT_EQ(OpenArchiveTable[index]->refCount, 0);
    EXPECT_EQ(OpenArchiveCount, 1);
}

TEST_F(SlotsTest, InstalledIntoTheKit) {
    FileFunctions saved = FileFunctionTable;
    InstallArchiveFileLayer();
    EXPECT_EQ(FileFunctionTable.open, ArchiveLayerOpen);
    EXPECT_EQ(FileFunctionTable.isReady, ArchiveLayerIsReady);
    EXPECT_EQ(FileFunctionTable.getDir, ArchiveLayerGetDir);
    // The line reader reads a script from the archive.
    int h = FileRead_openPath(In("script.txt").c_str(), 0);
    ASSERT_NE(h, 0);
    char line[16];
    std::vector<std::string> lines;
    while (FileRead_readLine(line, sizeof line, h) >= 0) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "bc", "d"}));
    EXPECT_EQ(FileRead_atEnd(h), 1);
    FileRead_closeHandle(h);
    char cwd[256];
    EXPECT_EQ(ArchiveLayerGetDir(cwd), 0);
    EXPECT_EQ(cwd[1], ':');

    // A loader's report tells a file the archive lacks from one it holds
    // damaged: the open slot leaves why in errno.
    ArchiveWriterOptions options;
    options.keyText = "slot key";
    std::vector<uint8_t> image;
    ArchiveLayout layout;
    ASSERT_EQ(BuildArchiveImage({{"script.txt", Packed, 0}}, options, &image, &layout), 0);
    image[layout.dataAreaOffset + 12] ^= 0xFF;  // inside the packed block's stream
    ScrambleArchiveImage(&image, options);
    ASSERT_EQ(WriteBytesToFile(dir.File("broken.arc"), image), 0);
    EnableLoadFailureReport(1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(FileRead_openPath(In("missing.txt").c_str(), 0), 0);
    EXPECT_EQ(FileRead_openPath(dir.File("broken/script.txt").c_str(), 0), 0);
    // A name the archive's code page cannot write (an emoji) names no file
    // of it: not found, not damaged.
    const std::string emoji = In("\xF0\x9F\x98\x80.txt");
    EXPECT_EQ(FileRead_openPath(emoji.c_str(), 0), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "cannot load " + In("missing.txt") + ": not found\ncannot load " + dir.File("broken/script.txt") +
                  ": damaged\ncannot load " + emoji + ": not found\n");
    EnableLoadFailureReport(0);
    EXPECT_EQ(OpenFileCount, 0);
    FileFunctionTable = saved;
    KitSetFileLayerCalls(nullptr, nullptr);
}

}  // namespace
