// The table of open archives: reference counts, the hint, the choice of a free
// slot, a full table, the layer's set-up and end, and the lock.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "archive/archive_table.h"
#include "archive_fixture.h"

namespace {

// The same text writes the images and becomes the layer's key in SetUp, so both must change
// together; NoArchiveLeavesNoEntry shows that another key text makes a.arc no archive.
const char* const Key = "table key";

class ArchiveTableTest : public ::testing::Test {
protected:
    // The table is emptied before anything is written, so each test starts with OpenArchiveCount
    // at 0; a.arc and b.arc hold the same image, so only their paths tell their entries apart.
    void SetUp() override {
        EmptyArchiveTable();
        SetArchiveKeyText(Key);
        ArchiveWriterOptions options;
        options.keyText = Key;
        std::vector<uint8_t> image;
        ASSERT_EQ(WriteArchiveImage(SampleFiles(), options, &image), 0);
        for (const char* name : {"a.arc", "b.arc"}) ASSERT_EQ(WriteBytesToFile(dir.File(name), image), 0);
        // This runs after a.arc and b.arc are written, so only v5.arc carries the changed byte.
        image[2] ^= 4 ^ 5;  // version 4 becomes 5 under the key
        ASSERT_EQ(WriteBytesToFile(dir.File("v5.arc"), image), 0);
        // Five hundred random bytes from seed 9: a file that exists but is no archive.
        ASSERT_EQ(WriteBytesToFile(dir.File("junk.arc"), RandomBytes(500, 9)), 0);
    }
    // The table and key text are shared by every test, so both are reset here.
    void TearDown() override {
        EmptyArchiveTable();
        SetArchiveKeyText(nullptr);
    }
    // An entry that holds no open archive, standing in a slot with a path.
    static void Fake(int slot, const std::string& path, int refs) {
        // The entry is zeroed, so its record holds no open file; the path must fit the entry's
        // path field, which the short "fakeN" names do.
        auto* entry = static_cast<ArchiveTableEntry*>(KitAlloc(sizeof(ArchiveTableEntry)));
        std::memset(entry, 0, sizeof *entry);
        std::strcpy(entry->path, path.c_str());
        entry->refCount = refs;
        OpenArchiveTable[slot] = entry;
        // The count is kept in step by hand, because FullTable checks it against the slots that
        // are really taken.
        OpenArchiveCount++;
    }
    TempFolder dir;
};

TEST_F(ArchiveTableTest, ReferencesAndReuse) {
    std::string a = dir.File("a.arc");
    int first = AcquireArchive(a.c_str(), -1, 0, 0);
    ASSERT_GE(first, 0);
    EXPECT_EQ(AcquireArchive(a.c_str(), -1, 0, 0), first);
    EXPECT_EQ(OpenArchiveTable[first]->refCount, 2);
    EXPECT_EQ(OpenArchiveCount, 1);
    EXPECT_STREQ(OpenArchiveTable[first]->path, a.c_str());
    EXPECT_EQ(FindOpenArchiveByPath(a.c_str()), first);
    EXPECT_EQ(OpenArchiveTable[first]->refCount, 2);  // finding adds none
    // Two acquisitions and three releases: the third finds a count of 0 already.
    ReleaseArchiveReference(first);
    ReleaseArchiveReference(first);
    ReleaseArchiveReference(first);  // never below 0
    EXPECT_EQ(OpenArchiveTable[first]->refCount, 0);
    // Unreferenced, it stays open: found again without opening the file.
    std::filesystem::remove(a);
    // The file is gone, yet the same index returns, so a path already in the table is matched
    // before any file is opened.
    EXPECT_EQ(AcquireArchive(a.c_str(), -1, 0, 0), first);
    EXPECT_EQ(OpenArchiveTable[first]->refCount, 1);
    EXPECT_EQ(FindOpenArchiveByPath(dir.File("b.arc").c_str()), -1);
}

TEST_F(ArchiveTableTest, HintIsOnlyAHint) {
    std::string a = dir.File("a.arc"), b = dir.File("b.arc");
    int ia = AcquireArchive(a.c_str(), -1, 0, 0);
    int ib = AcquireArchive(b.c_str(), -1, 0, 0);
    ASSERT_GE(ia, 0);
    ASSERT_GE(ib, 0);
    // ia holds one reference from the first acquisition, and each of these five calls adds one,
    // for 6 in all, whatever the hint names.
    EXPECT_EQ(AcquireArchive(a.c_str(), ia, 0, 0), ia);
    EXPECT_EQ(AcquireArchive(a.c_str(), ib, 0, 0), ia);   // another path there
    EXPECT_EQ(AcquireArchive(a.c_str(), 77, 0, 0), ia);   // a free slot
    EXPECT_EQ(AcquireArchive(a.c_str(), 5000, 0, 0), ia); // out of range
    EXPECT_EQ(AcquireArchive(a.c_str(), -9, 0, 0), ia);
    EXPECT_EQ(OpenArchiveTable[ia]->refCount, 6);
}

// With slots 3 and 7 free among 0 to 9, the new archive lands in 7, the last gap met, not the
// lowest; with 0 to 7 full and no gap it takes 8, the next slot.
TEST_F(ArchiveTableTest, NewArchiveTakesLastGapMetOrNextSlot) {
    for (int i = 0; i < 10; i++) {
        if (i != 3 && i != 7) Fake(i, "fake" + std::to_string(i), 1);
    }
    EXPECT_EQ(AcquireArchive(dir.File("a.arc").c_str(), -1, 0, 0), 7);
    EmptyArchiveTable();
    for (int i = 0; i < 8; i++) Fake(i, "fake" + std::to_string(i), 1);
    EXPECT_EQ(AcquireArchive(dir.File("a.arc").c_str(), -1, 0, 0), 8);
}

TEST_F(ArchiveTableTest, FullTable) {
    // Every slot is referenced, so nothing can be freed: the call fails and the count stays at the
    // limit.
    for (int i = 0; i < OpenArchiveLimit; i++) Fake(i, "fake" + std::to_string(i), 1);
    EXPECT_EQ(AcquireArchive(dir.File("a.arc").c_str(), -1, 0, 0), -1);
    EXPECT_EQ(OpenArchiveCount, OpenArchiveLimit);
    // With three entries unreferenced, the acquisition frees them, and it reuses slot 5 while 100
    // and 4000 are left empty: the count is the limit, less 3 freed, plus 1 taken.
    for (int i : {100, 5, 4000}) OpenArchiveTable[i]->refCount = 0;
    EXPECT_EQ(AcquireArchive(dir.File("a.arc").c_str(), -1, 0, 0), 5);
    EXPECT_EQ(OpenArchiveCount, OpenArchiveLimit - 2);
    EXPECT_EQ(OpenArchiveTable[100], nullptr);
    EXPECT_EQ(OpenArchiveTable[4000], nullptr);
}

TEST_F(ArchiveTableTest, NoArchiveLeavesNoEntry) {
    // Neither mode leaves an entry behind when the open fails.
    for (const char* name : {"v5.arc", "junk.arc", "missing.arc"}) {
        EXPECT_EQ(AcquireArchive(dir.File(name).c_str(), -1, 0, 0), -1) << name;
        EXPECT_EQ(AcquireArchive(dir.File(name).c_str(), -1, 1, 0), -1) << name;
    }
    EXPECT_EQ(OpenArchiveCount, 0);
    std::string tooLong(300, 'x');
    EXPECT_EQ(AcquireArchive(tooLong.c_str(), -1, 0, 0), -1);
    EXPECT_EQ(AcquireArchive(nullptr, -1, 0, 0), -1);
    // Under another key text the archive is none.
    SetArchiveKeyText("other");
    EXPECT_EQ(AcquireArchive(dir.File("a.arc").c_str(), -1, 0, 0), -1);
    EXPECT_EQ(OpenArchiveCount, 0);
}

TEST_F(ArchiveTableTest, ModeOnePreloads) {
    // Mode 1 with a last argument of 1 reads the archive into memory and leaves a preload pending
    // until FinishArchivePreload reports 1; b.arc in mode 0 stays on disk.
    int i = AcquireArchive(dir.File("a.arc").c_str(), -1, 1, 1);
    ASSERT_GE(i, 0);
    ArchiveRecord& r = OpenArchiveTable[i]->record;
    EXPECT_EQ(r.inMemory, 1);
    EXPECT_EQ(r.callerImage, 0);
    EXPECT_EQ(r.preloadPending, 1);
    EXPECT_EQ(FinishArchivePreload(&r), 1);
    EXPECT_EQ(r.preloadPending, 0);
    int j = AcquireArchive(dir.File("b.arc").c_str(), -1, 0, 0);
    EXPECT_EQ(OpenArchiveTable[j]->record.inMemory, 0);
}

TEST_F(ArchiveTableTest, LayerSetUpAndEnd) {
    // The layer is ended first so that the first InitArchiveLayer reports 0; a second set-up, like
    // a second end, gives -1.
    if (ArchiveLayerReady.load()) EndArchiveLayer();
    int kept = AcquireArchive(dir.File("a.arc").c_str(), -1, 0, 0);
    int dropped = AcquireArchive(dir.File("b.arc").c_str(), -1, 0, 0);
    ReleaseArchiveReference(dropped);
    EXPECT_EQ(InitArchiveLayer(), 0);
    EXPECT_EQ(InitArchiveLayer(), -1);
    EXPECT_EQ(OpenArchiveTable[dropped], nullptr);  // the set-up released it
    dropped = AcquireArchive(dir.File("b.arc").c_str(), -1, 0, 0);
    ReleaseArchiveReference(dropped);
    EXPECT_EQ(EndArchiveLayer(), 0);
    EXPECT_EQ(EndArchiveLayer(), -1);
    EXPECT_EQ(OpenArchiveTable[dropped], nullptr);
    ASSERT_NE(OpenArchiveTable[kept], nullptr);  // still referenced: still open
    EXPECT_NE(OpenArchiveTable[kept]->record.osFile, nullptr);
    // The lock outlives the layer.
    EXPECT_NE(ArchiveLayerLock(), nullptr);
    // The same lock comes back on every call, and it can still be entered and left after
    // EndArchiveLayer.
    EXPECT_EQ(ArchiveLayerLock(), ArchiveLayerLock());
    EnterArchiveLayerLock();
    LeaveArchiveLayerLock();
}

TEST_F(ArchiveTableTest, AcquisitionsUnderTheLockFromManyThreads) {
    std::string a = dir.File("a.arc");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; t++) {
        threads.emplace_back([&] {
            for (int k = 0; k < 100; k++) {
                EnterArchiveLayerLock();
                AcquireArchive(a.c_str(), -1, 0, 0);
                LeaveArchiveLayerLock();
            }
        });
    }
    for (auto& t : threads) t.join();
    int i = FindOpenArchiveByPath(a.c_str());
    ASSERT_GE(i, 0);
    // Four threads with 100 acquisitions each give 400 references on a single entry: no
    // acquisition is lost and no second entry is made.
    EXPECT_EQ(OpenArchiveTable[i]->refCount, 400);
    EXPECT_EQ(OpenArchiveCount, 1);
}

}  // namespace
