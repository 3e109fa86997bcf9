// Opening archives of every version on disk, preloaded and in memory, reading
// their tables and files back, and damaged archives rejected cleanly: as no
// archive when the header or table geometry is impossible, as a file or
// directory that cannot be read when one record is bad.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "archive/archive_bytes.h"
#include "archive/archive_record.h"
#include "archive/archive_tables.h"
#include "archive/block_compression.h"
#include "archive_fixture.h"
#include "lib/archive_listing.h"

namespace {

// Builds archive images with the fixture writer, opens them on disk, preloaded and in memory, and
// lists them back against the packed files. Damage is made by patching one field of an unscrambled
// image at an offset found through ArchiveLayout, FileRecordAt, DirRecordAt or RecordNamed, then
// scrambling it under Key with WithHeaderField. ExpectNoArchive requires all three ways of opening
// to refuse an image and leave the record empty. OpenAndList requires an image to open both in
// memory and on disk, and both to give the same listing result.
const char* const Key = "game key";

// Maps each packed file to its bytes so it can be compared with a listing; names ending in '/' are
// directories and empty names are skipped, so neither is expected as a file.
std::map<std::string, std::vector<uint8_t>> Expected(const std::vector<ArchiveInputFile>& files) {
    std::map<std::string, std::vector<uint8_t>> out;
    for (const auto& f : files) {
        if (!f.name.empty() && f.name.back() != '/') out[f.name] = f.bytes;
    }
    return out;
}

// Lists the archive and compares every file with what was packed.
void ExpectContents(ArchiveRecord* record, const std::vector<ArchiveInputFile>& files,
                    bool packsExpected) {
    std::vector<ArchiveListedFile> listed;
    // The listing must succeed as a whole before its items are compared; true asks for file
    // contents, which fills item.bytes.
    ASSERT_EQ(ListArchive(record, true, &listed), 0);
    std::map<std::string, std::vector<uint8_t>> got;
    bool anyPacked = false;
    for (const auto& item : listed) {
        if (item.isDirectory) continue;
        got[item.path] = item.bytes;
        // A packed file's unpacked bytes must come to its recorded original size, just as a plain
        // file's do.
        EXPECT_EQ(item.originalSize, item.bytes.size());
        anyPacked = anyPacked || item.packed;
    }
    EXPECT_EQ(got, Expected(files));
    // Fails both when a packing version lists no packed file and when an older version lists one.
    EXPECT_EQ(anyPacked, packsExpected);
}

// Writes the fixture's sample files scrambled under key; codePage only matters to version 4, the
// one version whose header holds it.
std::vector<uint8_t> Scrambled(int version, const char* key, bool fallback = false,
                               uint32_t codePage = 932) {
    ArchiveWriterOptions options;
    options.version = version;
    options.keyText = key;
    options.useFallbackKey = fallback;
    options.codePage = codePage;
    std::vector<uint8_t> image;
    // EXPECT rather than ASSERT, because an ASSERT cannot return from a function that returns a
    // value.
    EXPECT_EQ(WriteArchiveImage(SampleFiles(), options, &image), 0);
    return image;
}

TEST(OpenArchive, EveryVersionOnDiskPreloadedAndInMemory) {
    TempFolder dir;
    for (int version = 0; version <= 4; version++) {
        SCOPED_TRACE(version);
        std::vector<uint8_t> image = Scrambled(version, Key);
        std::string path = dir.File("v" + std::to_string(version) + ".arc");
        ASSERT_EQ(WriteBytesToFile(path, image), 0);
        // In these tests the writer packs files only from version 2 on, and only version 4 with
        // code page 932 gives character set 1.
        bool packs = version >= 2;
        int charSet = version == 4 ? 1 : 0;

        ArchiveRecord disk = {};
        ASSERT_EQ(OpenArchiveOnDisk(&disk, path.c_str(), Key), 0);
        EXPECT_EQ(disk.header.version, version);
        // Versions 0 to 3 report code page 0 whatever the writer was given.
        EXPECT_EQ(disk.header.codePage, version == 4 ? 932u : 0u);
        EXPECT_EQ(disk.charSetIndex, charSet);
        EXPECT_NE(disk.osFile, nullptr);
        EXPECT_EQ(disk.image, nullptr);
        // Opening starts the record in the root directory.
        EXPECT_EQ(disk.currentDir, disk.dirTable);
        EXPECT_STREQ(disk.path, path.c_str());
        // A record that is already open cannot be opened again, and the failed call leaves the
        // open one usable for the listing below.
        EXPECT_EQ(OpenArchiveOnDisk(&disk, path.c_str(), Key), -1);  // in use
        ExpectContents(&disk, SampleFiles(), packs);
        EXPECT_EQ(CloseArchiveRecord(&disk), 0);
        EXPECT_EQ(disk.osFile, nullptr);
        EXPECT_EQ(disk.tables, nullptr);

        // With noWait 1 the preload is still pending when the call returns; with 0 it has
        // finished. Either way, FinishArchivePreload completes it and returns 1.
        for (int noWait : {0, 1}) {
            ArchiveRecord pre = {};
            ASSERT_EQ(OpenArchivePreloaded(&pre, path.c_str(), Key, noWait), 0);
            EXPECT_EQ(pre.inMemory, 1);
            EXPECT_EQ(pre.callerImage, 0);
            EXPECT_EQ(pre.imageSize, static_cast<int>(image.size()));
            EXPECT_EQ(pre.preloadPending, noWait);
            EXPECT_EQ(FinishArchivePreload(&pre), 1);
            EXPECT_EQ(pre.preloadPending, 0);
            EXPECT_EQ(pre.preloadFile, nullptr);
            // A second FinishArchivePreload still returns 1; the magic check below shows it did
            // not unscramble the image a second time.
            EXPECT_EQ(FinishArchivePreload(&pre), 1);
            EXPECT_EQ(pre.image[0], ArchiveMagic0);  // unscrambled once
            ExpectContents(&pre, SampleFiles(), packs);
            EXPECT_EQ(DiscardArchive(&pre), 0);
            EXPECT_EQ(pre.image, nullptr);
        }

        // The in-memory open works on the caller's buffer: its tables point into held, and held is
        // unscrambled while open. So a copy is used and compared with the original after closing.
        std::vector<uint8_t> held = image;
        ArchiveRecord memory = {};
        ASSERT_EQ(OpenArchiveInMemory(&memory, held.data(), static_cast<int64_t>(held.size()), Key), 0);
        EXPECT_EQ(memory.callerImage, 1);
        EXPECT_EQ(memory.tables, held.data() + memory.header.tablesOffset);
        EXPECT_EQ(memory.charSetIndex, charSet);
        ExpectContents(&memory, SampleFiles(), packs);
        EXPECT_EQ(CloseArchiveRecord(&memory), 0);
        EXPECT_EQ(held, image);  // scrambled back byte for byte
    }
}

TEST(OpenArchive, CodePageChoosesCharacterSet) {
    // Each of the four listed code pages gives its own index from 1 to 4. Any other value, such as
    // 1252 or 0, gives 0.
    const std::pair<uint32_t, int> cases[] = {{932, 1}, {949, 2}, {950, 3}, {936, 4}, {1252, 0}, {0, 0}};
    for (auto [codePage, expected] : cases) {
        std::vector<uint8_t> image = Scrambled(4, Key, false, codePage);
        ArchiveRecord record = {};
        ASSERT_EQ(OpenArchiveInMemory(&record, image.data(), static_cast<int64_t>(image.size()), Key), 0);
        EXPECT_EQ(record.header.codePage, codePage);
        EXPECT_EQ(record.charSetIndex, expected) << codePage;
        DiscardArchive(&record);
    }
    // Version 3 has no codePage: bytes 24 to 27 (file data here) are not read.
    ArchiveWriterOptions options;
    options.version = 3;
    std::vector<uint8_t> plain;
    // The file's first four bytes are chosen so that the word at byte 24 reads as 0xB5 + 0x03 *
    // 256 = 949, a code page that would pick index 2 if version 3 read it.
    ASSERT_EQ(BuildArchiveImage({{"a.bin", {0xB5, 0x03, 0, 0, 1, 2, 3}, 0}}, options, &plain), 0);
    ASSERT_EQ(LoadU32(plain.data() + 24), 949u);
    // Scrambled with default options and opened with a null key below, so these options need no
    // key.
    ScrambleArchiveImage(&plain, options);
    ArchiveRecord record = {};
    ASSERT_EQ(OpenArchiveInMemory(&record, plain.data(), static_cast<int64_t>(plain.size()), nullptr), 0);
    EXPECT_EQ(record.header.codePage, 0u);
    EXPECT_EQ(record.charSetIndex, 0);
    DiscardArchive(&record);
}

TEST(OpenArchive, KeysAndFallbackKey) {
    TempFolder dir;
    // Three images: one under the fallback key, one under Key, and a version 2 image with no key
    // at all.
    std::vector<uint8_t> fallback = Scrambled(4, nullptr, true);
    std::vector<uint8_t> keyed = Scrambled(4, Key);
    std::vector<uint8_t> unkeyed = Scrambled(2, nullptr);
    ASSERT_EQ(WriteBytesToFile(dir.File("fb.arc"), fallback), 0);
    ASSERT_EQ(WriteBytesToFile(dir.File("keyed.arc"), keyed), 0);
    ASSERT_EQ(WriteBytesToFile(dir.File("unkeyed.arc"), unkeyed), 0);
    // A fallback-key archive opens under every key given, including null, and the record ends up
    // holding the fallback's 12 key bytes.
    for (const char* key : {static_cast<const char*>(nullptr), "other", Key}) {
        ArchiveRecord record = {};
        ASSERT_EQ(OpenArchiveOnDisk(&record, dir.File("fb.arc").c_str(), key), 0);
        uint8_t expectKey[12];
        FallbackArchiveKey(expectKey);
        EXPECT_EQ(std::memcmp(record.keyBytes, expectKey, 12), 0);
        ExpectContents(&record, SampleFiles(), true);
        CloseArchiveRecord(&record);
    }
    for (const char* key : {static_cast<const char*>(nullptr), "other", Key}) {
        std::vector<uint8_t> held = fallback;
        ArchiveRecord memory = {};
        ASSERT_EQ(OpenArchiveInMemory(&memory, held.data(), static_cast<int64_t>(held.size()), key), 0);
        uint8_t expectKey[12];
        FallbackArchiveKey(expectKey);
        EXPECT_EQ(std::memcmp(memory.keyBytes, expectKey, 12), 0);
        ExpectContents(&memory, SampleFiles(), true);
        CloseArchiveRecord(&memory);
        // Closing the in-memory record scrambles held back to the image as written.
        EXPECT_EQ(held, fallback);
    }
    ArchiveRecord record = {};
    // The version 2 image written with no key opens with a null key.
    EXPECT_EQ(OpenArchiveOnDisk(&record, dir.File("unkeyed.arc").c_str(), nullptr), 0);
    CloseArchiveRecord(&record);
    // Under another key the archive is none: on disk, preloaded, in memory.
    // Its header is all that can be said to be wrong.
    const char* why = nullptr;
    EXPECT_EQ(OpenArchiveOnDisk(&record, dir.File("keyed.arc").c_str(), "other", &why), -1);
    EXPECT_STREQ(why, "damaged (its header)");
    EXPECT_EQ(record.osFile, nullptr);
    // Opening preloaded with a null key fails just as "other" does, and leaves no image or preload
    // file behind.
    EXPECT_EQ(OpenArchivePreloaded(&record, dir.File("keyed.arc").c_str(), nullptr, 0), -1);
    EXPECT_EQ(record.image, nullptr);
    EXPECT_EQ(record.preloadFile, nullptr);
    std::vector<uint8_t> held = keyed;
    EXPECT_EQ(OpenArchiveInMemory(&record, held.data(), static_cast<int64_t>(held.size()), "other"), -1);
    EXPECT_EQ(held, keyed);
    // No file is no damage: nothing to say.
    why = "unset";
    EXPECT_EQ(OpenArchiveOnDisk(&record, dir.File("missing.arc").c_str(), Key, &why), -1);
    EXPECT_EQ(why, nullptr);
    why = "unset";
    EXPECT_EQ(OpenArchivePreloaded(&record, dir.File("missing.arc").c_str(), Key, 0, &why), -1);
    EXPECT_EQ(why, nullptr);
}

// A plain image with one header field replaced, scrambled under Key.
std::vector<uint8_t> WithHeaderField(std::vector<uint8_t> plain, size_t offset, uint32_t value,
                                     int width = 4) {
    // width 2 writes a 16-bit field, as for the magic and the version; any other width writes 32
    // bits. Offsets may reach past the header into the tables or the data.
    if (width == 2) {
        StoreU16(plain.data() + offset, static_cast<uint16_t>(value));
    } else {
        StoreU32(plain.data() + offset, value);
    }
    // Only keyText is set, so each patched image is scrambled under Key, the key ExpectNoArchive
    // and OpenAndList open with.
    ArchiveWriterOptions options;
    options.keyText = Key;
    ScrambleArchiveImage(&plain, options);
    return plain;
}

// Every way of opening gives -1; the in-memory image stays as it was. Opened
// from a file, the refusal gives why, the words the loading report prints.
void ExpectNoArchive(const std::vector<uint8_t>& image, const std::string& what, const std::string& why) {
    TempFolder dir;
    ASSERT_EQ(WriteBytesToFile(dir.File("bad.arc"), image), 0);
    // The same record goes through all three refusals, so each one must leave it empty for the
    // next.
    ArchiveRecord record = {};
    const char* words = nullptr;
    EXPECT_EQ(OpenArchiveOnDisk(&record, dir.File("bad.arc").c_str(), Key, &words), -1) << what;
    // A refusal that gives no words is shown as "(none)", so that a missing reason fails the
    // comparison with why instead of dereferencing null.
    EXPECT_EQ(std::string(words ? words : "(none)"), why) << what;
    EXPECT_EQ(record.osFile, nullptr);
    EXPECT_EQ(record.tables, nullptr);
    words = nullptr;
    EXPECT_EQ(OpenArchivePreloaded(&record, dir.File("bad.arc").c_str(), Key, 0, &words), -1) << what;
    EXPECT_EQ(std::string(words ? words : "(none)"), why) << what << ", preloaded";
    EXPECT_EQ(record.image, nullptr);
    EXPECT_EQ(record.preloadFile, nullptr);
    EXPECT_EQ(record.preloadPending, 0);
    std::vector<uint8_t> held = image;
    EXPECT_EQ(OpenArchiveInMemory(&record, held.data(), static_cast<int64_t>(held.size()), Key), -1)
        << what;
    // A refused in-memory open must not leave the caller's buffer half unscrambled.
    EXPECT_TRUE(held == image) << what;
    EXPECT_EQ(record.image, nullptr);
}

std::vector<uint8_t> PlainSample(int version, ArchiveLayout* layout) {
    ArchiveWriterOptions options;
    options.version = version;
    std::vector<uint8_t> plain;
    // The image stays unscrambled so that fields can be patched; layout receives the offsets the
    // writer chose.
    EXPECT_EQ(BuildArchiveImage(SampleFiles(), options, &plain, layout), 0);
    return plain;
}

TEST(OpenArchive, VersionAboveFourIsNoArchive) {
    ArchiveLayout layout;
    std::vector<uint8_t> plain = PlainSample(4, &layout);
    // Offset 2 holds the 16-bit version, and both 5 and the largest 16-bit value are above 4.
    ExpectNoArchive(WithHeaderField(plain, 2, 5, 2), "version 5", "damaged (its header)");
    ExpectNoArchive(WithHeaderField(plain, 2, 0xFFFF, 2), "version 65535", "damaged (its header)");
    // The same record opens another image after a refusal.
    std::vector<uint8_t> bad = WithHeaderField(plain, 2, 5, 2);
    ArchiveRecord record = {};
    EXPECT_EQ(OpenArchiveInMemory(&record, bad.data(), static_cast<int64_t>(bad.size()), Key), -1);
    std::vector<uint8_t> good = Scrambled(4, Key);
    EXPECT_EQ(OpenArchiveInMemory(&record, good.data(), static_cast<int64_t>(good.size()), Key), 0);
    DiscardArchive(&record);
}

TEST(OpenArchive, TruncationAtEveryLengthIsNoArchive) {
    // Files shorter than 8, 24 or 28 bytes, or than their tables block. The
    // fixture keeps the tables at the end, so every cut reaches them.
    for (int version : {1, 4}) {
        ArchiveLayout layout;
        std::vector<uint8_t> plain = PlainSample(version, &layout);
        // Because the tables end the file, every cut removes part of them, so no truncated image
        // can pass as whole.
        ASSERT_EQ(layout.tablesOffset + layout.tablesSize, plain.size());
        ArchiveWriterOptions options;
        options.keyText = Key;
        std::vector<uint8_t> image = plain;
        ScrambleArchiveImage(&image, options);
        // Every length is tried within 64 bytes of either end, where the header and the tables'
        // tail lie; in between, every 37th. Cut 0 is the empty file.
        for (size_t cut = 0; cut < image.size(); cut += (cut < 64 || cut + 64 > image.size()) ? 1 : 37) {
            ExpectNoArchive(std::vector<uint8_t>(image.begin(), image.begin() + cut),
                            "v" + std::to_string(version) + " cut at " + std::to_string(cut),
                            cut == 0 ? "damaged (empty)" : "damaged (cut short)");
        }
    }
    // An empty file would show the magic if unread bytes counted as zeros.
    ExpectNoArchive({}, "empty file", "damaged (empty)");
}

TEST(OpenArchive, ImpossibleTableGeometryIsNoArchive) {
    ArchiveLayout layout;
    std::vector<uint8_t> plain = PlainSample(4, &layout);
    // Tables said to run past the end read as a file cut short, which is how
    // they come to do so; the rest is a damaged header.
    const char* cutShort = "damaged (cut short)";
    const char* header = "damaged (its header)";
    struct Case {
        const char* what;
        size_t offset;
        uint32_t value;
        const char* why;
    };
    const Case cases[] = {
        {"tablesSize huge", 4, 0xFFFFFFF0u, cutShort},
        {"tablesSize zero", 4, 0, header},
        {"tablesSize one past the file", 4, layout.tablesSize + 1, cutShort},
        {"tablesOffset past the file", 12, 0x7FFFFFF0u, cutShort},
        {"tablesOffset wraps with tablesSize", 12, 0xFFFFFFF0u, cutShort},
        {"fileTableOffset past the block", 16, layout.tablesSize + 1, header},
        {"dirTableOffset leaves no root record", 20, layout.tablesSize - 15, header},
        {"dirTableOffset wraps", 20, 0xFFFFFFF8u, header},
    };
    for (const Case& c : cases) ExpectNoArchive(WithHeaderField(plain, c.offset, c.value), c.what, c.why);
}

// The byte offset in the plain image of file record k and directory record k.
size_t FileRecordAt(const ArchiveLayout& l, uint32_t k) {
    // fileRecordSize comes from the layout, because record size depends on version; the 64-bit
    // multiply keeps large k from wrapping.
    return l.tablesOffset + l.fileTableOffset + static_cast<size_t>(k) * l.fileRecordSize;
}
// Directory records are 16 bytes: parent offset at 4, entry count at 8, first entry offset at 12.
size_t DirRecordAt(const ArchiveLayout& l, uint32_t k) { return l.tablesOffset + l.dirTableOffset + 16 * k; }

// The index of the file record whose name entry holds `name` as written.
uint32_t RecordNamed(const std::vector<uint8_t>& plain, const ArchiveLayout& l, const char* name) {
    for (uint32_t k = 0; k < l.fileRecordCount; k++) {
        uint32_t nameOffset = LoadU32(plain.data() + FileRecordAt(l, k));
        const uint8_t* entry = plain.data() + l.tablesOffset + nameOffset;
        const char* original = reinterpret_cast<const char*>(entry + 4 + 4 * LoadU16(entry));
        if (std::strcmp(original, name) == 0) return k;
    }
    ADD_FAILURE() << "no record " << name;
    return 0;
}

// Opens the damaged image in memory (it must open) and lists it.
int OpenAndList(const std::vector<uint8_t>& image, bool readContents) {
    std::vector<uint8_t> held = image;
    ArchiveRecord record = {};
    // Works on a copy because the in-memory open unscrambles the buffer it is given.
    EXPECT_EQ(OpenArchiveInMemory(&record, held.data(), static_cast<int64_t>(held.size()), Key), 0);
    std::vector<ArchiveListedFile> listed;
    int result = ListArchive(&record, readContents, &listed);
    DiscardArchive(&record);
    TempFolder dir;
    // The same damaged image is listed from disk as well, and must give the same result, so disk
    // reads and in-memory reads refuse the same records.
    WriteBytesToFile(dir.File("d.arc"), image);
    ArchiveRecord disk = {};
    EXPECT_EQ(OpenArchiveOnDisk(&disk, dir.File("d.arc").c_str(), Key), 0);
    listed.clear();
    EXPECT_EQ(ListArchive(&disk, readContents, &listed), result);
    DiscardArchive(&disk);
    return result;
}

TEST(OpenArchive, BadRecordsMakeTheirFilesUnreadable) {
    ArchiveLayout l;
    std::vector<uint8_t> plain = PlainSample(4, &l);
    // Writing the magic back with its own value changes nothing, so this is the undamaged image
    // scrambled. It must list cleanly before the damaged cases mean anything.
    ASSERT_EQ(OpenAndList(WithHeaderField(plain, 0, ArchiveMagic0 | (ArchiveMagic1 << 8), 2), true), 0);
    uint32_t readme = RecordNamed(plain, l, "readme.txt");   // packed
    uint32_t balls = RecordNamed(plain, l, "balls.png");     // plain
    uint32_t image = RecordNamed(plain, l, "image");         // a directory
    // For a directory, the word at 32 in its file record is its record's offset within the
    // directory table; dividing by 16 gives the index DirRecordAt takes.
    uint32_t imageDir = LoadU32(plain.data() + FileRecordAt(l, image) + 32) / 16;
    uint32_t deep = RecordNamed(plain, l, "deep");
    uint32_t deepDir = LoadU32(plain.data() + FileRecordAt(l, deep) + 32) / 16;
    // In a file record, the name offset is at 0, the data offset (from the data area) at 32, the
    // size at 36 and the stored size at 40.
    uint32_t readmeStored = LoadU32(plain.data() + FileRecordAt(l, readme) + 40);
    uint32_t readmeData = LoadU32(plain.data() + FileRecordAt(l, readme) + 32);
    size_t readmeBlock = l.dataAreaOffset + readmeData;
    struct Case {
        const char* what;
        size_t offset;
        uint32_t value;
    };
    const Case cases[] = {
        {"root entryCount huge", DirRecordAt(l, 0) + 8, 0xFFFFFFFFu},
        {"root entries past the file table", DirRecordAt(l, 0) + 8, l.fileRecordCount + 5},
        {"root firstEntryOffset huge", DirRecordAt(l, 0) + 12, 0xFFFFFFF0u},
        {"subdirectory record past the table", FileRecordAt(l, image) + 32, 0xFFFFFFF0u},
        {"subdirectory record at the root (a loop)", FileRecordAt(l, image) + 32, 0},
        {"parent loop onto itself", DirRecordAt(l, deepDir) + 4, deepDir * 16},
        {"parent loop through two", DirRecordAt(l, imageDir) + 4, deepDir * 16},
        {"parent outside the table", DirRecordAt(l, deepDir) + 4, 0x7FFFFFF0u},
        {"nameOffset past the block", FileRecordAt(l, balls), 0xFFFFFFF0u},
        {"nameOffset at the block's end", FileRecordAt(l, balls), l.tablesSize - 2},
        {"plain data past the file", FileRecordAt(l, balls) + 32, 0x7FFFFF00u},
        {"plain size past the file", FileRecordAt(l, balls) + 36, 0x10000000u},
        {"size of 2 GiB", FileRecordAt(l, balls) + 36, 0x80000000u},
        {"stored size below a block header", FileRecordAt(l, readme) + 40, 8},
        {"stored size past the file", FileRecordAt(l, readme) + 40, 0x7FFFFFF0u},
        {"stored size shorter than the block", FileRecordAt(l, readme) + 40, readmeStored - 1},
        {"record size larger than the block's", FileRecordAt(l, readme) + 36, 3001},
        {"block larger than its ratio allows", FileRecordAt(l, readme) + 36, 0x7FFFFFFFu},
        {"block size differs from stored size", readmeBlock + 4, readmeStored + 1},
        {"block original size differs", readmeBlock, 2999},
        {"dataAreaOffset huge", 8, 0x7FFFFFF0u},
    };
    for (const Case& c : cases) {
        // EXPECT with the case name, so that one failing case does not stop the rest.
        EXPECT_EQ(OpenAndList(WithHeaderField(plain, c.offset, c.value), true), -1) << c.what;
    }
    // A name entry whose wordCount runs past the block.
    uint32_t nameOffset = LoadU32(plain.data() + FileRecordAt(l, balls));
    // readContents is false here: the name alone must make the listing fail.
    EXPECT_EQ(OpenAndList(WithHeaderField(plain, l.tablesOffset + nameOffset, 0xFFFF, 2), false), -1);
    // Damage in a block's stream: an escape as its last byte.
    std::vector<uint8_t> cut = plain;
    // The escape byte is taken from the block's first byte after its 8-byte header.
    uint8_t escape = cut[readmeBlock + 8];
    cut[readmeBlock + readmeStored - 1] = escape;
    // The byte before the final escape is made different from the escape, so the last byte stands
    // as an escape with nothing left after it.
    cut[readmeBlock + readmeStored - 2] = static_cast<uint8_t>(escape ^ 1);
    EXPECT_EQ(OpenAndList(WithHeaderField(cut, 0, ArchiveMagic0 | (ArchiveMagic1 << 8), 2), true), -1);
}

TEST(OpenArchive, CheckedReadsRefuseEachBadOffset) {
    ArchiveLayout l;
    // Version 2 is used because its file records are 44 bytes, the size the offsets below are
    // computed with.
    std::vector<uint8_t> plain = PlainSample(2, &l);
    // The magic rewritten with its own value: the unchanged sample, scrambled.
    std::vector<uint8_t> image = WithHeaderField(plain, 0, ArchiveMagic0 | (ArchiveMagic1 << 8), 2);
    ArchiveRecord a = {};
    ASSERT_EQ(OpenArchiveInMemory(&a, image.data(), static_cast<int64_t>(image.size()), Key), 0);
    ArchiveDirRecord dir;
    ArchiveFileRecord file;
    ArchiveNameEntry name;
    uint32_t dirTableSize = l.tablesSize - l.dirTableOffset;
    uint32_t fileTableSize = l.dirTableOffset - l.fileTableOffset;
    // The last whole 16-byte record ends exactly at the block's end; one byte later it would run
    // one byte past.
    EXPECT_EQ(ReadArchiveDirRecord(&a, dirTableSize - 16, &dir), 0);
    EXPECT_EQ(ReadArchiveDirRecord(&a, dirTableSize - 15, &dir), -1);
    EXPECT_EQ(ReadArchiveDirRecord(&a, 0xFFFFFFFFu, &dir), -1);
    EXPECT_EQ(ArchiveDirRecordAt(&a, 0xFFFFFFF0u), nullptr);
    EXPECT_EQ(ReadArchiveFileRecord(&a, 0, &file), 0);
    // The file table ends where the directory table begins; beyond it the
    // bytes still lie inside the block, beyond the block they do not.
    EXPECT_EQ(ReadArchiveFileRecord(&a, l.tablesSize - l.fileTableOffset - 44, &file), 0);
    EXPECT_EQ(ReadArchiveFileRecord(&a, l.tablesSize - l.fileTableOffset - 43, &file), -1);
    EXPECT_EQ(ReadArchiveFileRecord(&a, 0xFFFFFFFFu, &file), -1);
    EXPECT_EQ(ReadArchiveNameEntry(&a, 0, &name), 0);  // the root's empty name
    EXPECT_EQ(name.wordCount, 1);
    EXPECT_STREQ(name.originalName, "");
    EXPECT_EQ(ReadArchiveNameEntry(&a, l.tablesSize - 3, &name), -1);
    // Fields in order: first field, parent, entry count, first entry offset.
    ArchiveDirRecord many = {1, 0, 0xFFFFFFFFu, 0};
    EXPECT_EQ(CheckArchiveDirEntries(&a, &many), -1);
    // The file table holds exactly fileTableSize / 44 records, so this count fits exactly.
    ArchiveDirRecord fits = {1, 0, fileTableSize / 44, 0};
    EXPECT_EQ(CheckArchiveDirEntries(&a, &fits), 0);
    ArchiveDirRecord none = {1, 0, 0, 0xFFFFFFFFu};
    EXPECT_EQ(CheckArchiveDirEntries(&a, &none), 0);  // never used when empty
    // Reading entry 0 of a directory with no entries fails even though checking it passed.
    EXPECT_EQ(ReadArchiveDirEntry(&a, &none, 0, &file, nullptr), -1);
    // The root's parent depth is 0, well within a limit of 200.
    EXPECT_EQ(ArchiveParentDepth(&a, 0, 200), 0);
    DiscardArchive(&a);
}

TEST(OpenArchive, EmptyDirectoriesAcceptAnyFirstEntryOffset) {
    // Offsets include the largest 32-bit value, one near 2 GiB, zero and an arbitrary one, none of
    // which is read for a directory with no entries.
    for (uint32_t first : {0xFFFFFFFFu, 0x7FFFFFF0u, 0u, 123457u}) {
        ArchiveWriterOptions options;
        options.keyText = Key;
        options.emptyDirFirstEntry = first;
        std::vector<ArchiveInputFile> files = SampleFiles();
        files.push_back({"nothing/", {}, 0});
        files.push_back({"image/deep/void/", {}, 0});
        std::vector<uint8_t> image;
        ASSERT_EQ(WriteArchiveImage(files, options, &image), 0);
        ArchiveRecord record = {};
        ASSERT_EQ(OpenArchiveInMemory(&record, image.data(), static_cast<int64_t>(image.size()), Key), 0);
        std::vector<ArchiveListedFile> listed;
        EXPECT_EQ(ListArchive(&record, true, &listed), 0) << first;
        int dirs = 0;
        for (const auto& item : listed) dirs += item.isDirectory ? 1 : 0;
        // The two directories added here plus those in the sample files, counted from the listing.
        EXPECT_EQ(dirs, 6);
        DiscardArchive(&record);
    }
}

TEST(OpenArchive, UnalignedTablesAndEmptyPackedFile) {
    ArchiveLayout l;
    std::vector<uint8_t> plain = PlainSample(4, &l);
    // The sample's file table starts at an offset that is not a multiple of 4.
    EXPECT_NE(l.fileTableOffset % 4, 0u);  // records at odd offsets are read by bytes
    // A packed empty file: a 9-byte block decoding to nothing.
    ArchiveWriterOptions options;
    options.keyText = Key;
    std::vector<uint8_t> block(9);
    ASSERT_EQ(CompressBlock(nullptr, 0, block.data()), 9);
    std::vector<uint8_t> image;
    // l is overwritten with this new image's layout; the sample's layout above served only for the
    // alignment check.
    ASSERT_EQ(BuildArchiveImage({{"zero.bin", {}, 0}, {"one.bin", {1}, 0}}, options, &image, &l), 0);
    // Turn the plain empty file into a packed one: its block is the one byte of
    // one.bin's data area plus a new tail; simplest is to append the block.
    uint32_t zero = RecordNamed(image, l, "zero.bin");
    // The block is appended past everything else, and zero.bin's data offset is taken relative to
    // the data area. The size at 36 stays 0, matching a block that decodes to no bytes.
    uint32_t at = static_cast<uint32_t>(image.size());
    image.insert(image.end(), block.begin(), block.end());
    StoreU32(image.data() + FileRecordAt(l, zero) + 32, at - l.dataAreaOffset);
    StoreU32(image.data() + FileRecordAt(l, zero) + 40, 9);
    ScrambleArchiveImage(&image, options);
    ArchiveRecord record = {};
    ASSERT_EQ(OpenArchiveInMemory(&record, image.data(), static_cast<int64_t>(image.size()), Key), 0);
    std::vector<ArchiveListedFile> listed;
    ASSERT_EQ(ListArchive(&record, true, &listed), 0);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[1].path, "zero.bin");
    EXPECT_TRUE(listed[1].packed);
    EXPECT_TRUE(listed[1].bytes.empty());
    DiscardArchive(&record);
}

TEST(OpenArchive, FileOf2GiBIsNoArchive) {
    // Absolute offsets lie below 2 GiB: a file that long is no archive, on disk
    // as preloaded, even when its header and tables are sound. One byte less
    // still opens on disk (extended sparsely, so nothing is written).
    TempFolder dir;
    std::string path = dir.File("huge.arc");
    ASSERT_EQ(WriteBytesToFile(path, Scrambled(4, Key)), 0);
    std::error_code ec;
    // 0x7FFFFFFF is one byte under 2 GiB; a file system that cannot extend the file this way skips
    // the test.
    std::filesystem::resize_file(path, 0x7FFFFFFFull, ec);
    if (ec) GTEST_SKIP() << "cannot make a sparse file: " << ec.message();
    ArchiveRecord record = {};
    ASSERT_EQ(OpenArchiveOnDisk(&record, path.c_str(), Key), 0);
    EXPECT_EQ(record.archiveSize, 0x7FFFFFFFull);
    CloseArchiveRecord(&record);
    // At 0x80000000, exactly 2 GiB, the file is refused as too large though its header and tables
    // are unchanged.
    std::filesystem::resize_file(path, 0x80000000ull, ec);
    ASSERT_FALSE(ec);
    const char* why = nullptr;
    EXPECT_EQ(OpenArchiveOnDisk(&record, path.c_str(), Key, &why), -1);
    EXPECT_STREQ(why, "too large");
    EXPECT_EQ(record.osFile, nullptr);
    EXPECT_EQ(OpenArchivePreloaded(&record, path.c_str(), Key, 0, &why), -1);
    EXPECT_STREQ(why, "too large");
    EXPECT_EQ(record.image, nullptr);
    EXPECT_EQ(record.preloadFile, nullptr);
}

TEST(OpenArchive, EmptyFileMaySitAtTheVeryEnd) {
    // A file of 0 bytes whose data offset is the archive's end holds nothing
    // outside the archive: it reads. One byte further is outside.
    ArchiveWriterOptions options;
    options.keyText = Key;
    options.pack = false;
    ArchiveLayout l;
    std::vector<uint8_t> plain;
    ASSERT_EQ(BuildArchiveImage({{"a.bin", {1, 2, 3}, 0}, {"zero.bin", {}, 0}}, options, &plain, &l), 0);
    uint32_t zero = RecordNamed(plain, l, "zero.bin");
    // The data offset that points exactly at the image's last byte plus one, measured from the
    // data area.
    uint32_t end = static_cast<uint32_t>(plain.size()) - l.dataAreaOffset;
    for (uint32_t past : {0u, 1u}) {
        std::vector<uint8_t> image = plain;
        StoreU32(image.data() + FileRecordAt(l, zero) + 32, end + past);
        ScrambleArchiveImage(&image, options);
        // With past 0 the empty file lists; with 1 its offset lies beyond the archive and the
        // listing fails.
        EXPECT_EQ(OpenAndList(image, true), past == 0 ? 0 : -1) << past;
    }
}

TEST(OpenArchive, InMemoryTooSmallLeavesImageUntouched) {
    std::vector<uint8_t> image = Scrambled(4, Key);
    // Each size is below a limit named in the truncation test (8, 24 or 28 bytes), including just
    // under 8 and just under 28.
    for (int64_t size : {0, 7, 8, 23, 27}) {
        std::vector<uint8_t> held = image;
        ArchiveRecord record = {};
        EXPECT_EQ(OpenArchiveInMemory(&record, held.data(), size, Key), -1) << size;
        EXPECT_EQ(held, image);
    }
    ArchiveRecord record = {};
    // A null image and a negative size are refused before anything is read.
    EXPECT_EQ(OpenArchiveInMemory(&record, nullptr, 100, Key), -1);
    EXPECT_EQ(OpenArchiveInMemory(&record, image.data(), -1, Key), -1);
}

}  // namespace
