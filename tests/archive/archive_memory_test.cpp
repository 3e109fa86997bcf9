// Archives in memory and preloaded: files located in the image and read whole
// without touching the disk, the checks of their ranges, and the operations on
// archives named by their path (preload, test, release), whose references
// never take one that an open file or a search still holds.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <thread>
#include <string>
#include <vector>

#include "archive/archive_bytes.h"
#include "archive/archive_find.h"
#include "archive/archive_memory.h"
#include "archive/archive_paths.h"
#include "archive/archive_slots.h"
#include "archive/block_compression.h"
#include "archive_layer_fixture.h"

namespace {

// Reads every file of SampleFiles whole from the record and compares it.
void ExpectWholeFiles(ArchiveRecord* record) {
    for (const ArchiveInputFile& f : SampleFiles()) {
        SCOPED_TRACE(f.name);
        uint32_t size = static_cast<uint32_t>(f.bytes.size());
        EXPECT_EQ(ReadArchiveFileWhole(record, f.name.c_str(), nullptr, 0), static_cast<int>(size));
        std::vector<uint8_t> buffer(size + 1, 0xEE);
        if (size > 0) {
            // One byte short: nothing written, the size needed.
            EXPECT_EQ(ReadArchiveFileWhole(record, f.name.c_str(), buffer.data(), size - 1),
                      static_cast<int>(size));
            EXPECT_EQ(buffer[0], 0xEE);
            EXPECT_EQ(ReadArchiveFileWhole(record, f.name.c_str(), buffer.data(), size), 0);
        }
        EXPECT_TRUE(std::equal(f.bytes.begin(), f.bytes.end(), buffer.begin()));
        EXPECT_EQ(buffer[size], 0xEE);
    }
}

// Counts what happens to the files of a folder (opens and reads), through
// inotify, so a test sees whether anything touched the disk.
struct FolderWatch {
    int fd = -1;
    explicit FolderWatch(const std::string& folder) {
        fd = inotify_init1(IN_NONBLOCK);
        if (fd >= 0) inotify_add_watch(fd, folder.c_str(), IN_OPEN | IN_ACCESS);
    }
    ~FolderWatch() {
        if (fd >= 0) close(fd);
    }
    // Events since the last call.
    int Events() {
        int count = 0;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0) break;
            for (ssize_t at = 0; at < n;) {
                auto* e = reinterpret_cast<inotify_event*>(buffer + at);
                count++;
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
        return count;
    }
};

TEST(ArchiveInMemory, ServesEveryFileInEveryVersion) {
    for (int version = 0; version <= 4; version++) {
        SCOPED_TRACE(version);
        ArchiveWriterOptions options;
        options.version = version;
        options.keyText = "memory";
        std::vector<uint8_t> image;
        ASSERT_EQ(WriteArchiveImage(SampleFiles(), options, &image), 0);
        const std::vector<uint8_t> stored = image;
        ArchiveRecord record = {};
        ASSERT_EQ(OpenArchiveInMemory(&record, image.data(), static_cast<int64_t>(image.size()), "memory"), 0);
        EXPECT_EQ(GetArchiveImage(&record), image.data());
        ExpectWholeFiles(&record);
        EXPECT_EQ(record.currentDir, record.dirTable);
        CloseArchiveRecord(&record);
        EXPECT_EQ(image, stored);  // scrambled back byte for byte
    }
}

TEST(ArchiveInMemory, LocatesTheStoredBytesInTheImage) {
    std::vector<uint8_t> image;
    ArchiveWriterOptions options;
    ASSERT_EQ(WriteArchiveImage(SampleFiles(), options, &image), 0);
    ArchiveRecord record = {};
    ASSERT_EQ(OpenArchiveInMemory(&record, image.data(), static_cast<int64_t>(image.size()), nullptr), 0);
    const uint8_t* base = GetArchiveImage(&record);
    uint32_t offset = 0;
    uint32_t size = 0;
    // A plain file's bytes lie as they are.
    ASSERT_EQ(LocateArchiveFileData(&record, "image/balls.png", &offset, &size), 0);
    std::vector<uint8_t> balls = RandomBytes(777, 2);
    EXPECT_EQ(size, 777u);
    EXPECT_EQ(std::memcmp(base + offset, balls.data(), size), 0);
    // A packed file's offset leads to its block; the size is the original one.
    ASSERT_EQ(LocateArchiveFileData(&record, "se/drop.wav", &offset, &size), 0);
    EXPECT_EQ(size, 5000u);
    std::vector<uint8_t> out(size);
    EXPECT_EQ(DecompressBlock(base + offset, out.data()), 5000u);
    EXPECT_EQ(out, std::vector<uint8_t>(5000, 0x80));
    // Either output may be left out.
    EXPECT_EQ(LocateArchiveFileData(&record, "readme.txt", nullptr, nullptr), 0);
    // No file: a directory, a missing one; nothing written.
    offset = size = 12345;
    EXPECT_EQ(LocateArchiveFileData(&record, "image", &offset, &size), -1);
    EXPECT_EQ(LocateArchiveFileData(&record, "image/none.png", &offset, &size), -1);
    EXPECT_EQ(LocateArchiveFileData(&record, "image/", &offset, &size), -1);
    EXPECT_EQ(offset, 12345u);
    EXPECT_EQ(size, 12345u);
    EXPECT_EQ(ReadArchiveFileWhole(&record, "image", out.data(), 5000), -1);
    EXPECT_EQ(ReadArchiveFileWhole(&record, "none", nullptr, 0), -1);
    CloseArchiveRecord(&record);
}

// Damaged records whose stored bytes leave the image: located nowhere and read
// as nothing, never a copy from outside the image.
TEST(ArchiveInMemory, RangesOutsideTheImageAreRefused) {
    struct Case {
        const char* what;
        int recordIndex;  // in the file table of SampleFiles (record 0 names the root)
        std::function<void(uint8_t* record, const ArchiveLayout&, size_t imageSize)> damage;
        bool located = false;  // the range lies inside; only the block's header disagrees
    };
    // Root entries: empty.bin 1, image 2, readme.txt 3 (packed), se 4.
    const Case cases[] = {
        {"plain file running past the end", 1,
         [](uint8_t* r, const ArchiveLayout&, size_t size) { StoreU32(r + 36, static_cast<uint32_t>(size)); }},
        {"plain file starting past the end", 1,
         [](uint8_t* r, const ArchiveLayout&, size_t) { StoreU32(r + 32, 0x7FFFFF00); }},
        {"packed block running past the end", 3,
         [](uint8_t* r, const ArchiveLayout&, size_t size) { StoreU32(r + 40, static_cast<uint32_t>(size)); }},
        {"packed block shorter than its header", 3,
         [](uint8_t* r, const ArchiveLayout&, size_t) { StoreU32(r + 40, 8); }},
        {"packed block whose size is not the record's", 3,
         [](uint8_t* r, const ArchiveLayout&, size_t) { StoreU32(r + 40, LoadU32(r + 40) - 1); },
         true},
        {"original size above what the block can give", 3,
         [](uint8_t* r, const ArchiveLayout&, size_t) { StoreU32(r + 36, 0x7FFFFFF0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ArchiveWriterOptions options;
        std::vector<uint8_t> image;
        ArchiveLayout layout;
        std::vector<ArchiveInputFile> files = SampleFiles();
        files[4].bytes = {1, 2, 3};  // empty.bin with bytes, so that it has a range
        ASSERT_EQ(BuildArchiveImage(files, options, &image, &layout), 0);
        uint8_t* record = image.data() + layout.tablesOffset + layout.fileTableOffset +
                          c.recordIndex * layout.fileRecordSize;
        c.damage(record, layout, image.size());
        ScrambleArchiveImage(&image, options);
        ArchiveRecord r = {};
        ASSERT_EQ(OpenArchiveInMemory(&r, image.data(), static_cast<int64_t>(image.size()), nullptr), 0);
        const char* name = c.recordIndex == 1 ? "empty.bin" : "readme.txt";
        uint32_t offset = 7;
        EXPECT_EQ(LocateArchiveFileData(&r, name, &offset, nullptr), c.located ? 0 : -1);
        if (!c.located) {
            EXPECT_EQ(offset, 7u);
        }
        std::vector<uint8_t> buffer(8192);
        EXPECT_EQ(ReadArchiveFileWhole(&r, name, buffer.data(), static_cast<uint32_t>(buffer.size())), -1);
        // The other files still serve.
        EXPECT_EQ(ReadArchiveFileWhole(&r, "image/title.png", buffer.data(), 10), 0);
        CloseArchiveRecord(&r);
    }
}

class ArchiveByPath : public ArchiveLayerTest {
protected:
    std::string WriteArchive(const std::string& name, int version = 4) {
        return ArchiveLayerTest::WriteArchive(name, SampleFiles(), version);
    }
};

TEST_F(ArchiveByPath, PreloadWithAndWithoutWaiting) {
    for (int noWait : {0, 1}) {
        SCOPED_TRACE(noWait);
        Reset();
        std::string path = WriteArchive("pre.arc", 2 + noWait);
        EXPECT_EQ(IsArchivePreloaded(path.c_str()), 0);  // not in the table
        ASSERT_EQ(PreloadArchiveFile(path.c_str(), noWait), 0);
        ArchiveTableEntry* entry = EntryOf(path);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->refCount, 1);
        EXPECT_EQ(entry->record.inMemory, 1);
        EXPECT_EQ(entry->record.preloadPending, noWait);
        EXPECT_EQ(IsArchivePreloaded(path.c_str()), 1);  // completes a finished read
        EXPECT_EQ(entry->record.preloadPending, 0);
        EXPECT_EQ(entry->record.preloadFile, nullptr);

        // Served from the image: nothing opens or reads the archive file.
        FolderWatch watch(dir.path);
        ExpectWholeFiles(&entry->record);
        EXPECT_EQ(watch.Events(), 0);
        EXPECT_EQ(ReleaseArchiveFile(path.c_str()), 0);
        EXPECT_EQ(EntryOf(path), nullptr);
    }
}

// Each operation on the image first completes a pending preload.
TEST_F(ArchiveByPath, ImageOperationsWaitForThePreload) {
    std::string path = WriteArchive("pre.arc", 3);
    const std::function<void(ArchiveRecord*)> operations[] = {
        [](ArchiveRecord* r) { EXPECT_NE(GetArchiveImage(r), nullptr); },
        [](ArchiveRecord* r) {
            EXPECT_EQ(LocateArchiveFileData(r, "image/title.png", nullptr, nullptr), 0);
        },
        [](ArchiveRecord* r) {
            std::vector<uint8_t> title(10);
            EXPECT_EQ(ReadArchiveFileWhole(r, "image/title.png", title.data(), 10), 0);
            EXPECT_EQ(title, RandomBytes(10, 3));
        },
    };
    for (const auto& operation : operations) {
        ArchiveRecord record = {};
        ASSERT_EQ(OpenArchivePreloaded(&record, path.c_str(), nullptr, 1), 0);
        ASSERT_EQ(record.preloadPending, 1);
        operation(&record);
        EXPECT_EQ(record.preloadPending, 0);
        EXPECT_EQ(record.preloadFile, nullptr);
        CloseArchiveRecord(&record);
    }
}

// The contrast that shows the watch sees reads: an archive kept on disk reads
// its file for every whole-file read.
TEST_F(ArchiveByPath, ArchiveOnDiskReadsItsFile) {
    std::string path = WriteArchive("disk.arc");
    ArchiveRecord record = {};
    ASSERT_EQ(OpenArchiveOnDisk(&record, path.c_str(), nullptr), 0);
    EXPECT_EQ(GetArchiveImage(&record), nullptr);
    FolderWatch watch(dir.path);
    ExpectWholeFiles(&record);
    EXPECT_GT(watch.Events(), 0);
    CloseArchiveRecord(&record);
}

// A file that shrinks under an open archive: whole-file reads that fall short
// fail instead of handing over what was left in the buffer.
TEST_F(ArchiveByPath, ShortReadsOnDiskFail) {
    std::string path = WriteArchive("shrinks.arc");
    ArchiveRecord record = {};
    ASSERT_EQ(OpenArchiveOnDisk(&record, path.c_str(), nullptr), 0);
    ASSERT_EQ(truncate(path.c_str(), 40), 0);
    std::vector<uint8_t> buffer(5000);
    EXPECT_EQ(ReadArchiveFileWhole(&record, "readme.txt", buffer.data(), 5000), -1);       // packed
    EXPECT_EQ(ReadArchiveFileWhole(&record, "image/balls.png", buffer.data(), 5000), -1);  // plain
    EXPECT_EQ(ReadArchiveFileWhole(&record, "empty.bin", buffer.data(), 5000), 0);
    CloseArchiveRecord(&record);
}

TEST_F(ArchiveByPath, IsPreloadedAnswersForArchivesOpenedOnDisk) {
    std::string path = WriteArchive("data.arc");
    char inner[FullPathSize];
    int index = -1;
    EnterArchiveLayerLock();
    ASSERT_EQ(LocateArchiveForPath((dir.path + "/data/readme.txt").c_str(), &index, inner), 0);
    LeaveArchiveLayerLock();
    EXPECT_EQ(IsArchivePreloaded(path.c_str()), 1);
    // Preloading an archive that is open on disk only adds the reference.
    ASSERT_EQ(PreloadArchiveFile(path.c_str(), 0), 0);
    EXPECT_EQ(OpenArchiveTable[index]->record.inMemory, 0);
    EXPECT_EQ(OpenArchiveTable[index]->refCount, 2);
    EXPECT_EQ(ReleaseArchiveFile(path.c_str()), 0);
    EXPECT_EQ(OpenArchiveTable[index]->refCount, 1);
    EnterArchiveLayerLock();
    ReleaseArchiveReference(index);
    LeaveArchiveLayerLock();
}

TEST_F(ArchiveByPath, ReleaseClosesOnlyArchivesNoOneHolds) {
    std::string preloaded = WriteArchive("a.arc");
    std::string tested = WriteArchive("b.arc");
    std::string searched = WriteArchive("data.arc");
    ASSERT_EQ(PreloadArchiveFile(preloaded.c_str(), 0), 0);
    EXPECT_EQ(ArchiveHasFile(tested.c_str(), "readme.txt"), 1);  // left unreferenced
    FileFindData found;
    intptr_t search = ArchiveLayerFindFirst((dir.path + "/data/image/*").c_str(), &found);
    ASSERT_NE(search, -1);
    ASSERT_NE(EntryOf(tested), nullptr);
    EXPECT_EQ(EntryOf(tested)->refCount, 0);

    // Not in the table: nothing at all is released.
    EXPECT_EQ(ReleaseArchiveFile(dir.File("other.arc").c_str()), 0);
    EXPECT_NE(EntryOf(tested), nullptr);
    // The preloaded archive's reference goes back: it and every other
    // unreferenced archive close; the searched one stays.
    EXPECT_EQ(ReleaseArchiveFile(preloaded.c_str()), 0);
    EXPECT_EQ(EntryOf(preloaded), nullptr);
    EXPECT_EQ(EntryOf(tested), nullptr);
    ASSERT_NE(EntryOf(searched), nullptr);
    EXPECT_EQ(EntryOf(searched)->refCount, 1);

    // A release that no preload balances takes nothing the search or an open
    // file holds: the search goes on reading the archive's tables, the file
    // its data.
    int file = ArchiveLayerOpen((dir.path + "/data/image/balls.png").c_str(), 0, 1, 0);
    ASSERT_NE(file, 0);
    EXPECT_EQ(EntryOf(searched)->refCount, 2);
    EXPECT_EQ(ReleaseArchiveFile(searched.c_str()), 0);
    EXPECT_EQ(ReleaseArchiveFile(searched.c_str()), 0);
    EXPECT_EQ(ReleaseArchiveFile(searched.c_str()), 0);
    ASSERT_NE(EntryOf(searched), nullptr);
    EXPECT_EQ(EntryOf(searched)->refCount, 2);
    ASSERT_EQ(ArchiveLayerFindNext(search, &found), 0);
    EXPECT_STREQ(found.name, "..");
    EXPECT_EQ(ArchiveLayerFindClose(search), 0);
    std::vector<uint8_t> balls(777);
    EXPECT_EQ(ArchiveLayerRead(balls.data(), 777, 1, file), 1);
    EXPECT_EQ(balls, RandomBytes(777, 2));
    EXPECT_EQ(ArchiveLayerClose(file), 0);
    EXPECT_EQ(EntryOf(searched)->refCount, 0);
    EXPECT_EQ(ReleaseArchiveFile(searched.c_str()), 0);
    EXPECT_EQ(EntryOf(searched), nullptr);

    // Two preloads need two releases.
    ASSERT_EQ(PreloadArchiveFile(preloaded.c_str(), 0), 0);
    ASSERT_EQ(PreloadArchiveFile(preloaded.c_str(), 1), 0);
    EXPECT_EQ(EntryOf(preloaded)->refCount, 2);
    EXPECT_EQ(ReleaseArchiveFile(preloaded.c_str()), 0);
    ASSERT_NE(EntryOf(preloaded), nullptr);
    EXPECT_EQ(ReleaseArchiveFile(preloaded.c_str()), 0);
    EXPECT_EQ(EntryOf(preloaded), nullptr);
}

TEST_F(ArchiveByPath, HasFileFindsTheTableEntryOfTheLookup) {
    WriteArchive("data.arc");
    // A relative archive path names the same entry as a lookup through the
    // files below the folder it stands in for.
    char saved[4096];
    ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
    ASSERT_EQ(chdir(dir.path.c_str()), 0);
    EXPECT_EQ(ArchiveHasFile("data.arc", "image/balls.png"), 1);
    EXPECT_EQ(ArchiveHasFile("DATA.ARC", "IMAGE\\BALLS.PNG"), 1);
    EXPECT_EQ(ArchiveHasFile("data.arc", "image"), 0);      // a directory
    EXPECT_EQ(ArchiveHasFile("data.arc", "missing.txt"), 0);
    EXPECT_EQ(ArchiveHasFile("none.arc", "readme.txt"), -1);
    ArchiveTableEntry* entry = EntryOf("data.arc");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->refCount, 0);
    int index = -1;
    char inner[FullPathSize];
    EnterArchiveLayerLock();
    ASSERT_EQ(LocateArchiveForPath("data/readme.txt", &index, inner), 0);
    EXPECT_EQ(OpenArchiveTable[index], entry);
    ReleaseArchiveReference(index);
    LeaveArchiveLayerLock();
    ASSERT_EQ(chdir(saved), 0);
    // An archive path that is no archive, and one too long for a full path.
    EXPECT_EQ(PreloadArchiveFile(dir.File("none.arc").c_str(), 0), -1);
    std::string tooLong = dir.path + "/" + std::string(300, 'x') + ".arc";
    EXPECT_EQ(PreloadArchiveFile(tooLong.c_str(), 0), -1);
    EXPECT_EQ(ArchiveHasFile(tooLong.c_str(), "readme.txt"), -1);
    EXPECT_EQ(IsArchivePreloaded(tooLong.c_str()), 0);
    EXPECT_EQ(ReleaseArchiveFile(tooLong.c_str()), 0);
}

// Threads that search, open files and preload and release archives at once:
// the lock keeps the table and the reference counts whole.
TEST_F(ArchiveByPath, SearchesOpensAndReleasesOnManyThreads) {
    std::string data = WriteArchive("data.arc");
    std::string other = WriteArchive("other.arc");
    const std::string pattern = dir.path + "/data/image/*";
    const std::string file = dir.path + "/data/image/balls.png";
    const std::vector<uint8_t> balls = RandomBytes(777, 2);
    std::vector<int> failures(4, 0);
    auto work = [&](int t) {
        for (int i = 0; i < 200; i++) {
            if (t == 3) {
                if (PreloadArchiveFile(other.c_str(), i & 1) != 0) failures[t]++;
                if (ArchiveHasFile(data.c_str(), "readme.txt") != 1) failures[t]++;
                if (ReleaseArchiveFile(other.c_str()) != 0) failures[t]++;
                continue;
            }
            FileFindData found;
            intptr_t h = ArchiveLayerFindFirst(pattern.c_str(), &found);
            if (h == -1) {
                failures[t]++;
                continue;
            }
            int count = 1;
            while (ArchiveLayerFindNext(h, &found) == 0) count++;
            if (count != 5) failures[t]++;
            int f = ArchiveLayerOpen(file.c_str(), 0, 1, 0);
            std::vector<uint8_t> bytes(777);
            if (f == 0 || ArchiveLayerRead(bytes.data(), 777, 1, f) != 1 || bytes != balls) failures[t]++;
            if (f != 0) ArchiveLayerClose(f);
            ArchiveLayerFindClose(h);
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; t++) threads.emplace_back(work, t);
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
    // data.arc may have gone with the last release, whenever no one held it.
    ArchiveTableEntry* left = EntryOf(data);
    EXPECT_TRUE(left == nullptr || left->refCount == 0);
    EXPECT_EQ(EntryOf(other), nullptr);
}

}  // namespace
