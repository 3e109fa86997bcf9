// Wildcard searches through the search slots: listings of directories inside
// archives of every version, in table order with "." and ".." as a folder
// listing gives them; the fall back to the disk search; the references a
// search holds; and damaged entries, which are passed over.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "archive/archive_bytes.h"
#include "archive/archive_find.h"
#include "archive/archive_names.h"
#include "archive/archive_paths.h"
#include "archive/archive_slots.h"
#include "archive_layer_fixture.h"

namespace {

constexpr uint64_t SampleTime = 0x01D0000000000000ull;  // readme.txt's last write
constexpr uint64_t CreatedTime = 125962992000000000ull; // its creation: 2000-02-29 12:00 UTC
// 能力.bin in code page 932 (its first character ends in '\'), and in UTF-8.
const std::string NouryokuCp932 = "\x94\x5C\x97\xCD.bin";
const std::string NouryokuUtf8 = "\xE8\x83\xBD\xE5\x8A\x9B.bin";

std::vector<ArchiveInputFile> FindFiles() {
    std::vector<ArchiveInputFile> files = SampleFiles();
    files[0].createTime = CreatedTime;  // readme.txt
    files.push_back({NouryokuCp932, {7, 7}, 0});
    files.push_back({"image/Mixed.Case.PNG", {1, 2, 3, 4}, 0});
    return files;
}

using Names = std::vector<std::string>;

// An archive data.arc in a fresh folder, found through the lookup by every
// path below <folder>/data; the layer's table and cache start empty.
class ArchiveSearch : public ArchiveLayerTest {
protected:
    void Write(int version, const std::vector<ArchiveInputFile>& files = FindFiles(),
               const Damage& damage = nullptr) {
        WriteArchive("data.arc", files, version, damage);
    }

    std::string Path(const std::string& inside) const { return dir.path + "/data/" + inside; }

    // Every name the slots list for the pattern; with counted, the number of
    // matches a count with a null record gives must agree.
    Names List(const std::string& pattern) {
        Names names;
        FileFindData found;
        intptr_t h = ArchiveLayerFindFirst(pattern.c_str(), &found);
        if (h == -1) return names;
        do {
            names.push_back(found.name);
        } while (ArchiveLayerFindNext(h, &found) == 0);
        EXPECT_EQ(ArchiveLayerFindNext(h, &found), -1);  // stays exhausted
        EXPECT_EQ(ArchiveLayerFindClose(h), 0);
        size_t counted = 0;
        h = ArchiveLayerFindFirst(pattern.c_str(), nullptr);
        if (h != -1) {
            do counted++;
            while (ArchiveLayerFindNext(h, nullptr) == 0);
            EXPECT_EQ(ArchiveLayerFindClose(h), 0);
        }
        EXPECT_EQ(counted, names.size()) << pattern;
        return names;
    }

    int RefCountOfData() {
        ArchiveTableEntry* entry = EntryOf(dir.path + "/data.arc");
        return entry ? entry->refCount : -1;
    }
};

TEST_F(ArchiveSearch, ListsDirectoriesInTableOrderInEveryVersion) {
    for (int version = 0; version <= 4; version++) {
        SCOPED_TRACE(version);
        Reset();
        Write(version);
        // The root: "." and no "..". Records in table order (our writer sorts
        // names byte by byte).
        EXPECT_EQ(List(Path("*")), (Names{".", "empty.bin", "image", "readme.txt", "se", NouryokuUtf8}));
        EXPECT_EQ(List(Path("image/*")),
                  (Names{".", "..", "Mixed.Case.PNG", "balls.png", "deep", "title.png"}));
        EXPECT_EQ(List(Path("image/deep/*")), (Names{".", "..", "er"}));
        // The star stops at the first dot: Mixed.Case.PNG is not matched.
        EXPECT_EQ(List(Path("image/*.png")), (Names{"balls.png", "title.png"}));
        EXPECT_EQ(List(Path("image/*.case.png")), (Names{"Mixed.Case.PNG"}));
        EXPECT_EQ(List(Path("IMAGE\\T*.PnG")), (Names{"title.png"}));
        EXPECT_EQ(List(Path("*.*")), (Names{"empty.bin", "readme.txt", NouryokuUtf8}));
        EXPECT_EQ(List(Path("readme.txt")), (Names{"readme.txt"}));
        EXPECT_EQ(List(Path("?")), (Names{"."}));
        EXPECT_EQ(List(Path("??")), (Names{"se"}));
        EXPECT_EQ(List(Path("image/?")), (Names{"."}));
        EXPECT_EQ(List(Path("image/??")), (Names{".."}));
        // A pattern naming a subdirectory reports the entry itself, also with
        // a separator behind it (the full path drops it).
        EXPECT_EQ(List(Path("image/deep")), (Names{"deep"}));
        EXPECT_EQ(List(Path("image/deep/")), (Names{"deep"}));
        EXPECT_EQ(List(Path("image/deep/er/*")), (Names{".", "..", "note.txt"}));
        EXPECT_EQ(List(Path("*.png")), Names{});
        EXPECT_EQ(List(Path("missing/*")), Names{});
        EXPECT_EQ(List(Path("readme.txt/*")), Names{});  // a file is no directory
        // Double-byte names: "??" takes one character, and the name comes
        // back in UTF-8.
        EXPECT_EQ(List(Path("??\xE5\x8A\x9B.*")), Names{NouryokuUtf8});
        EXPECT_EQ(List(Path("?\xE5\x8A\x9B.*")), Names{});
        EXPECT_EQ(List(Path("\xE8\x83\xBD*")), Names{NouryokuUtf8});
        EXPECT_EQ(RefCountOfData(), 0);
    }
}

TEST_F(ArchiveSearch, FillsTheRecordOfEachEntry) {
    // The directory bit is read among other attribute bits: image is marked
    // 0x31 (read-only, directory, archive), readme.txt 0x27.
    Write(4, FindFiles(), [](std::vector<uint8_t>& image, const ArchiveLayout& l) {
        uint8_t* records = image.data() + l.tablesOffset + l.fileTableOffset;
        StoreU32(records + 2 * l.fileRecordSize + 4, 0x31);
        StoreU32(records + 3 * l.fileRecordSize + 4, 0x27);
    });
    FileFindData found;
    std::memset(&found, 0x5A, sizeof found);
    intptr_t h = ArchiveLayerFindFirst(Path("*").c_str(), &found);
    ASSERT_NE(h, -1);
    FileFindData dots;
    std::memset(&dots, 0, sizeof dots);
    std::strcpy(dots.name, ".");
    dots.isDirectory = 1;
    EXPECT_EQ(std::memcmp(&found, &dots, sizeof found), 0);  // sizes and times all 0

    ASSERT_EQ(ArchiveLayerFindNext(h, &found), 0);  // empty.bin
    EXPECT_STREQ(found.name, "empty.bin");
    EXPECT_EQ(found.isDirectory, 0);
    EXPECT_EQ(found.sizeLow, 0u);
    ASSERT_EQ(ArchiveLayerFindNext(h, &found), 0);
    EXPECT_STREQ(found.name, "image");
    EXPECT_EQ(found.isDirectory, 1);
    ASSERT_EQ(ArchiveLayerFindNext(h, &found), 0);
    EXPECT_STREQ(found.name, "readme.txt");
    EXPECT_EQ(found.isDirectory, 0);
    // Its original size, though it is stored packed.
    EXPECT_EQ(found.sizeLow, 3000u);
    EXPECT_EQ(found.sizeHigh, 0u);
    DateRecord written;
    DateRecord created;
    ASSERT_EQ(KitFileTimeToDate(SampleTime, &written), 0);
    ASSERT_EQ(KitFileTimeToDate(CreatedTime, &created), 0);
    EXPECT_EQ(written.year, 2014);
    EXPECT_EQ(created.year, 2000);
    EXPECT_EQ(std::memcmp(&found.creationTime, &created, sizeof created), 0);
    EXPECT_EQ(std::memcmp(&found.lastWriteTime, &written, sizeof written), 0);
    // A null record moves on without writing.
    FileFindData before = found;
    ASSERT_EQ(ArchiveLayerFindNext(h, nullptr), 0);  // se
    EXPECT_EQ(std::memcmp(&found, &before, sizeof found), 0);
    ASSERT_EQ(ArchiveLayerFindNext(h, &found), 0);
    EXPECT_EQ(found.name, NouryokuUtf8);
    EXPECT_EQ(found.sizeLow, 2u);
    EXPECT_EQ(ArchiveLayerFindNext(h, &found), -1);
    EXPECT_EQ(ArchiveLayerFindClose(h), 0);
    // The walk into image reads the same bit.
    EXPECT_EQ(List(Path("image/t*")), (Names{"title.png"}));
}

// A file beside a folder of the same name: the pattern's directory part
// enters the folder though the file comes first in the table, and the file
// part reports both.
TEST_F(ArchiveSearch, FileBesideAFolderOfTheSameName) {
    ArchiveWriterOptions options;
    options.fileBesideFolder = true;
    const std::string nou = "\x94\x5C";  // 能
    WriteArchive("data.arc", {{nou, {1}, 0}, {nou + "/in.txt", {2}, 0}, {nou + "/" + nou + "/x", {3}, 0}}, 4,
                 nullptr, options);
    const std::string nouUtf8 = "\xE8\x83\xBD";
    EXPECT_EQ(List(Path(nouUtf8 + "/*")), (Names{".", "..", "in.txt", nouUtf8}));
    EXPECT_EQ(List(Path(nouUtf8 + "\\" + nouUtf8 + "\\*")), (Names{".", "..", "x"}));
    EXPECT_EQ(List(Path("*")), (Names{".", nouUtf8, nouUtf8}));
    FileFindData found;
    intptr_t h = ArchiveLayerFindFirst(Path(nouUtf8).c_str(), &found);
    ASSERT_NE(h, -1);
    EXPECT_EQ(found.isDirectory, 0);
    ASSERT_EQ(ArchiveLayerFindNext(h, &found), 0);
    EXPECT_EQ(found.isDirectory, 1);
    EXPECT_EQ(ArchiveLayerFindClose(h), 0);
}

TEST_F(ArchiveSearch, ASearchHoldsItsArchiveUntilItCloses) {
    Write(2);
    intptr_t a = ArchiveLayerFindFirst(Path("*").c_str(), nullptr);
    intptr_t b = ArchiveLayerFindFirst(Path("image/*").c_str(), nullptr);
    ASSERT_NE(a, -1);
    ASSERT_NE(b, -1);
    EXPECT_EQ(RefCountOfData(), 2);
    // A search that finds nothing, or a directory that is none, gives back its reference.
    EXPECT_EQ(ArchiveLayerFindFirst(Path("*.none").c_str(), nullptr), -1);
    EXPECT_EQ(ArchiveLayerFindFirst(Path("missing/*").c_str(), nullptr), -1);
    EXPECT_EQ(RefCountOfData(), 2);
    // The unreferenced archives go when the table is tidied; a searched one stays.
    EnterArchiveLayerLock();
    ReleaseUnusedArchives();
    LeaveArchiveLayerLock();
    EXPECT_EQ(ArchiveLayerFindClose(a), 0);
    EXPECT_EQ(RefCountOfData(), 1);
    EXPECT_EQ(ArchiveLayerFindNext(b, nullptr), 0);  // ".."
    EXPECT_EQ(ArchiveLayerFindClose(b), 0);
    EXPECT_EQ(RefCountOfData(), 0);
    EXPECT_EQ(ArchiveLayerFindFirst(nullptr, nullptr), -1);
    // The handles no search has.
    EXPECT_EQ(ArchiveLayerFindNext(-1, nullptr), -1);
    EXPECT_EQ(ArchiveLayerFindNext(0, nullptr), -1);
    EXPECT_EQ(ArchiveLayerFindClose(-1), -1);
    EXPECT_EQ(ArchiveLayerFindClose(0), -1);
}

// The kit reaches the searches through its table of file functions.
TEST_F(ArchiveSearch, TheKitsTableLeadsToTheSearchSlots) {
    FileFunctions saved = FileFunctionTable;
    InstallArchiveFileLayer();
    Write(3);
    FileFindData found;
    intptr_t h = FileFunctionTable.findFirst(Path("se/*.wav").c_str(), &found);
    ASSERT_NE(h, -1);
    EXPECT_STREQ(found.name, "drop.wav");
    EXPECT_EQ(found.sizeLow, 5000u);
    EXPECT_EQ(RefCountOfData(), 1);
    EXPECT_EQ(FileFunctionTable.findNext(h, &found), -1);
    EXPECT_EQ(FileFunctionTable.findClose(h), 0);
    EXPECT_EQ(RefCountOfData(), 0);
    FileFunctionTable = saved;
}

TEST_F(ArchiveSearch, FallsBackToTheDiskWhereNoArchiveStandsIn) {
    std::filesystem::create_directory(dir.File("loose"));
    ASSERT_EQ(WriteBytesToFile(dir.File("loose/One.txt"), {1, 2, 3}), 0);
    ASSERT_EQ(WriteBytesToFile(dir.File("loose/two.png"), {}), 0);
    EXPECT_EQ(List(dir.path + "/loose/*"), (Names{".", "..", "One.txt", "two.png"}));
    EXPECT_EQ(List(dir.path + "/loose/*.TXT"), (Names{"One.txt"}));
    EXPECT_EQ(List(dir.path + "/loose/*.none"), Names{});
    FileFindData found;
    intptr_t h = ArchiveLayerFindFirst((dir.path + "/loose/one.txt").c_str(), &found);
    ASSERT_NE(h, -1);
    EXPECT_EQ(found.sizeLow, 3u);
    EXPECT_EQ(found.isDirectory, 0);
    EXPECT_EQ(ArchiveLayerFindClose(h), 0);
    // Once an archive stands in for the folder, the folder itself is not listed.
    Write(4);
    std::filesystem::create_directory(dir.File("data"));
    ASSERT_EQ(WriteBytesToFile(dir.File("data/loose.txt"), {1}), 0);
    EXPECT_EQ(List(Path("loose.txt")), Names{});
    EXPECT_EQ(List(Path("readme.txt")), (Names{"readme.txt"}));
    // Not even when loose files come first for opening.
    SetArchiveFolderFirst(1);
    EXPECT_EQ(List(Path("*.txt")), (Names{"readme.txt"}));
    SetArchiveFolderFirst(0);
}

// Directly inside an open archive: the directory part never moves the
// archive's current directory.
TEST_F(ArchiveSearch, CurrentDirectoryStaysWhereItWas) {
    std::vector<uint8_t> image;
    ArchiveWriterOptions options;
    ASSERT_EQ(WriteArchiveImage(FindFiles(), options, &image), 0);
    ArchiveRecord record = {};
    ASSERT_EQ(OpenArchiveInMemory(&record, image.data(), static_cast<int64_t>(image.size()), nullptr), 0);
    ASSERT_EQ(ChangeArchiveDir(&record, "image", 1, nullptr), 0);
    const uint8_t* image_dir = record.currentDir;
    FileFindData found;
    // Relative to the current directory; "..\*" climbs to the root.
    intptr_t s = FindFirstInArchive(&record, "deep\\*", &found);
    ASSERT_NE(s, -1);
    EXPECT_STREQ(found.name, ".");
    EXPECT_EQ(record.currentDir, image_dir);
    ASSERT_EQ(FindNextInArchive(s, &found), 0);
    ASSERT_EQ(FindNextInArchive(s, &found), 0);
    EXPECT_STREQ(found.name, "er");
    EXPECT_EQ(FindNextInArchive(s, &found), -1);
    EXPECT_EQ(FindCloseInArchive(s), 0);
    s = FindFirstInArchive(&record, "b*", &found);
    ASSERT_NE(s, -1);
    EXPECT_STREQ(found.name, "balls.png");
    EXPECT_EQ(FindCloseInArchive(s), 0);
    // An empty file part matches nothing; a missing directory fails.
    EXPECT_EQ(FindFirstInArchive(&record, "deep\\", &found), -1);
    EXPECT_EQ(FindFirstInArchive(&record, "missing\\*", &found), -1);
    EXPECT_EQ(FindFirstInArchive(&record, "deep\\er\\nothing\\*", &found), -1);
    EXPECT_EQ(record.currentDir, image_dir);
    // A pattern too long for the search's own buffer fails cleanly.
    EXPECT_EQ(FindFirstInArchive(&record, std::string(300, '*').c_str(), &found), -1);
    CloseArchiveRecord(&record);
}

TEST_F(ArchiveSearch, PreloadedArchiveIsSearchedOnceItsReadIsDone) {
    std::vector<uint8_t> image;
    ArchiveWriterOptions options;
    ASSERT_EQ(WriteArchiveImage(FindFiles(), options, &image), 0);
    ASSERT_EQ(WriteBytesToFile(dir.File("pre.arc"), image), 0);
    ArchiveRecord record = {};
    ASSERT_EQ(OpenArchivePreloaded(&record, dir.File("pre.arc").c_str(), nullptr, 1), 0);
    EXPECT_EQ(record.preloadPending, 1);
    FileFindData found;
    intptr_t s = FindFirstInArchive(&record, "image\\t*", &found);
    EXPECT_EQ(record.preloadPending, 0);
    ASSERT_NE(s, -1);
    EXPECT_STREQ(found.name, "title.png");
    EXPECT_EQ(FindCloseInArchive(s), 0);
    CloseArchiveRecord(&record);
}

// Damaged entries are passed over; a directory whose entries leave the file
// table cannot be listed. Offsets into the plain image of our writer's layout.
TEST_F(ArchiveSearch, DamagedEntriesArePassedOver) {
    // Root records of SampleFiles + 能力.bin: 0 names the root, then the root's
    // entries empty.bin, image, readme.txt, se, 能力.bin (records 1 to 5).
    auto recordAt = [](std::vector<uint8_t>& image, const ArchiveLayout& l, uint32_t k) {
        return image.data() + l.tablesOffset + l.fileTableOffset + k * l.fileRecordSize;
    };
    auto nameOf = [&](std::vector<uint8_t>& image, const ArchiveLayout& l, uint32_t k) {
        return image.data() + l.tablesOffset + LoadU32(recordAt(image, l, k));
    };
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&, const ArchiveLayout&)> damage;
        Names expected;
    };
    const Names all = {".", "empty.bin", "image", "readme.txt", "se", NouryokuUtf8};
    const Case cases[] = {
        {"name offset beyond the tables block",
         [&](std::vector<uint8_t>& image, const ArchiveLayout& l) {
             StoreU32(recordAt(image, l, 1), l.tablesSize - 2);
         },
         {".", "image", "readme.txt", "se", NouryokuUtf8}},
        {"word count reaching beyond the block",
         [&](std::vector<uint8_t>& image, const ArchiveLayout& l) {
             StoreU16(nameOf(image, l, 3), 0xFFFF);
         },
         {".", "empty.bin", "image", "se", NouryokuUtf8}},
        {"name as written without its NUL before the block ends",
         [&](std::vector<uint8_t>& image, const ArchiveLayout& l) {
             // A name entry appended to the tables block (at the file's end):
             // "ZZ" in one word, then "zz" and no NUL up to the end.
             const uint8_t entry[] = {1, 0, 'Z' + 'Z', 0, 'Z', 'Z', 0, 0, 'z', 'z'};
             image.insert(image.end(), entry, entry + sizeof entry);
             StoreU32(image.data() + 4, l.tablesSize + sizeof entry);
             StoreU32(recordAt(image, l, 4), l.tablesSize);
         },
         {".", "empty.bin", "image", "readme.txt", NouryokuUtf8}},
        {"entry count beyond the file table",
         [&](std::vector<uint8_t>& image, const ArchiveLayout& l) {
             StoreU32(image.data() + l.tablesOffset + l.dirTableOffset + 8, 0x7FFFFFFF);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        Write(4, FindFiles(), c.damage);
        EXPECT_EQ(List(Path("*")), c.expected);
    }
}

TEST_F(ArchiveSearch, UpperCaseNameIsMatchedWithinItsWords) {
    // se's upper-case name "SE" and two zero bytes becomes "SEXX" with no zero
    // byte: the name as written ("se") follows, and must not be matched.
    Write(4, FindFiles(), [](std::vector<uint8_t>& image, const ArchiveLayout& l) {
        const uint8_t* record = image.data() + l.tablesOffset + l.fileTableOffset + 4 * l.fileRecordSize;
        uint8_t* name = image.data() + l.tablesOffset + LoadU32(record);
        ASSERT_EQ(std::memcmp(name + 4, "SE\0\0se", 7), 0);
        name[6] = 'X';
        name[7] = 'X';
    });
    EXPECT_EQ(List(Path("sexx")), (Names{"se"}));
    EXPECT_EQ(List(Path("sexx?*")), Names{});
    EXPECT_EQ(List(Path("*se")), Names{});
}

TEST_F(ArchiveSearch, NamesTooLongForTheRecordArePassedOver) {
    // The record's name holds 259 bytes and a NUL.
    std::string fits(259, 'f');
    std::string tooLong(260, 'g');
    std::string wide;  // 100 double-byte characters: 200 bytes here, 300 in UTF-8
    for (int i = 0; i < 100; i++) wide += "\x94\x5C";
    std::string wideFits;  // 86 of them: 258 bytes in UTF-8
    for (int i = 0; i < 86; i++) wideFits += "\x94\x5C";
    Write(4, {{fits, {1}, 0}, {tooLong, {2}, 0}, {wide, {3}, 0}, {wideFits, {4}, 0}, {"z", {5}, 0}});
    std::string wideFitsUtf8;
    for (int i = 0; i < 86; i++) wideFitsUtf8 += "\xE8\x83\xBD";
    EXPECT_EQ(List(Path("*")), (Names{".", fits, "z", wideFitsUtf8}));
}

}  // namespace
