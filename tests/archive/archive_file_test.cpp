// Files inside an archive: every version, plain and packed, on disk, preloaded
// and in memory, read in pieces, sought and read to their end by the element
// rules; deferred reads; positions clamped in 64 bits; damaged records and
// blocks failing the open.
#include <gtest/gtest.h>

#include <cerrno>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "archive/archive_bytes.h"
#include "archive/archive_file.h"
#include "archive/archive_names.h"
#include "archive/block_compression.h"
#include "archive_fixture.h"

namespace {

// Ten random bytes that stay plain in every version; the first test reads them in pieces of 4, 4
// and 2, since a piece is size * 4 / 10.
const std::vector<uint8_t> Ten = RandomBytes(10, 21);          // stays plain
const std::vector<uint8_t> Text = TextLikeBytes(10, 22);       // too short to pack
// 5000 bytes read back by ReadAll in 7-byte pieces (714 full pieces and a last one of 2), so most
// pieces straddle each other's ends; a seek to its end must tell 5000.
const std::vector<uint8_t> Long = TextLikeBytes(5000, 23);     // packs in versions 2 to 4
// Its true size of 100 is what the damage cases move by one either way (101 and 99) to make the
// record disagree with the block.
const std::vector<uint8_t> Runs = std::vector<uint8_t>(100, 'r');  // packs into 14 bytes

// The four files every fixture archive holds; "dir/long.txt" sits in a directory the tests also
// reach as "DIR\\LONG.TXT" and "dir\\long.txt", and "empty.bin" has no bytes at all.
std::vector<ArchiveInputFile> Files() {
    return {{"ten.bin", Ten, 0}, {"dir/long.txt", Long, 0}, {"runs.bin", Runs, 0}, {"empty.bin", {}, 0}};
}

// Selects which opener Make calls, so each test can repeat its checks over the three ways a record
// reaches the archive's bytes.
enum class Kind { OnDisk, Preloaded, InMemory };

// The destructor body runs before the members are destroyed, so the record is closed while the
// image it may read from and the folder holding a.arc still exist.
struct Fixture {
    TempFolder dir;
    // The scrambled image as written to a.arc; an in-memory record reads straight from it, so it
    // must outlive the record.
    std::vector<uint8_t> image;  // in memory: the caller's image
    ArchiveRecord record = {};
    ~Fixture() { CloseArchiveRecord(&record); }
};

// Writes the archive (after edit changes its plain bytes) and opens it.
void Make(Fixture* f, int version, Kind kind,
          const std::function<void(std::vector<uint8_t>&, const ArchiveLayout&)>& edit = nullptr) {
    // The key given here must match the "file key" each opener below is given, or the opens fail.
    ArchiveWriterOptions options;
    options.version = version;
    options.keyText = "file key";
    ArchiveLayout layout;
    // A failed ASSERT here returns from Make only; the calling test then goes on with an unopened
    // record and fails on its own checks.
    ASSERT_EQ(BuildArchiveImage(Files(), options, &f->image, &layout), 0);
    // The edit runs on the plain image before scrambling, so damage is written in the layout the
    // writer produced and scrambled like every other byte.
    if (edit) edit(f->image, layout);
    ScrambleArchiveImage(&f->image, options);
    std::string path = f->dir.File("a.arc");
    ASSERT_EQ(WriteBytesToFile(path, f->image), 0);
    switch (kind) {
        case Kind::OnDisk:
            ASSERT_EQ(OpenArchiveOnDisk(&f->record, path.c_str(), "file key"), 0);
            break;
        case Kind::Preloaded:
            ASSERT_EQ(OpenArchivePreloaded(&f->record, path.c_str(), "file key", 0), 0);
            break;
        case Kind::InMemory:
            ASSERT_EQ(OpenArchiveInMemory(&f->record, f->image.data(), static_cast<int64_t>(f->image.size()),
                                          "file key"), 0);
            // Files open their own handle on the archive's path.
            std::strcpy(f->record.path, path.c_str());
            break;
    }
}

// Offset in the plain image of the file record of inner, found in a clean copy.
size_t RecordAt(int version, const char* inner) {
    ArchiveWriterOptions options;
    options.version = version;
    std::vector<uint8_t> image;
    ArchiveLayout layout;
    // Same files and version as Make, so the offset found here also points at the record in Make's
    // image.
    EXPECT_EQ(BuildArchiveImage(Files(), options, &image, &layout), 0);
    ArchiveRecord r = {};
    // The plain image does not open as an archive; only after scrambling does the open succeed.
    EXPECT_EQ(OpenArchiveInMemory(&r, image.data(), static_cast<int64_t>(image.size()), nullptr), -1);
    ScrambleArchiveImage(&image, options);
    EXPECT_EQ(OpenArchiveInMemory(&r, image.data(), static_cast<int64_t>(image.size()), nullptr), 0);
    // FindArchiveFile points into the record's tables block; its distance from r.tables plus the
    // tables' offset in the image gives the record's place in the plain image.
    size_t at = layout.tablesOffset + (FindArchiveFile(&r, inner) - r.tables);
    CloseArchiveRecord(&r);
    return at;
}

// Changes fields of a file record in a plain image.
std::function<void(std::vector<uint8_t>&, const ArchiveLayout&)> EditRecord(
    int version, const char* inner, const std::function<void(ArchiveFileRecord&)>& change) {
    // Found once, when the edit is built; the lambda keeps copies of the offset, version and
    // change.
    size_t at = RecordAt(version, inner);
    return [=](std::vector<uint8_t>& image, const ArchiveLayout&) {
        ArchiveFileRecord r;
        // Decode, change, encode in place, so fields the change leaves alone keep their written
        // values.
        DecodeArchiveFileRecord(image.data() + at, static_cast<uint16_t>(version), &r);
        change(r);
        EncodeArchiveFileRecord(&r, static_cast<uint16_t>(version), image.data() + at);
    };
}

std::vector<uint8_t> ReadAll(ArchiveFileState* f) {
    std::vector<uint8_t> out;
    uint8_t buffer[7];
    while (uint32_t n = ArchiveFileRead(f, buffer, sizeof buffer)) out.insert(out.end(), buffer, buffer + n);
    return out;
}

TEST(ArchiveFile, EveryVersionAndKindReadsInPieces) {
    // Five versions times three kinds: fifteen archives, each built and opened afresh.
    for (int version = 0; version <= 4; version++) {
        for (Kind kind : {Kind::OnDisk, Kind::Preloaded, Kind::InMemory}) {
            SCOPED_TRACE("version " + std::to_string(version) + " kind " + std::to_string(static_cast<int>(kind)));
            Fixture f;
            Make(&f, version, kind);
            // The upper-case name finds runs.bin, so the lookup ignores the case of ASCII letters.
            for (const char* name : {"ten.bin", "RUNS.BIN"}) {
                ArchiveFileState file;
                ASSERT_EQ(OpenFileInArchive(&file, &f.record, name, 0), 0) << name;
                // Only runs.bin is packed, and only from version 2; ten.bin stays plain in every
                // version.
                bool packed = version >= 2 && std::strcmp(name, "RUNS.BIN") == 0;
                EXPECT_EQ(file.span.packed, packed ? 1 : 0);
                const std::vector<uint8_t>& want = name[0] == 't' ? Ten : Runs;
                const uint32_t size = static_cast<uint32_t>(want.size());  // 10 or 100
                const uint32_t piece = size * 4 / 10;
                EXPECT_EQ(GetArchiveFileSize(&file), size);
                uint8_t b[128];
                EXPECT_EQ(ArchiveFileRead(&file, b, piece), piece);
                EXPECT_EQ(ArchiveFileRead(&file, b + piece, piece), piece);
                // The third piece asks 4 (or 40) but gets only what is left: 2 for ten.bin, 20 for
                // runs.bin.
                EXPECT_EQ(ArchiveFileRead(&file, b + 2 * piece, piece), size - 2 * piece);
                EXPECT_EQ(ArchiveFileTell(&file), size);
                EXPECT_EQ(ArchiveFileAtEnd(&file), 0);  // a read that reaches the end leaves it clear
                EXPECT_EQ(ArchiveFileRead(&file, b, 4), 0u);
                // The end flag is set only by a read that finds no bytes left, not by the read
                // that reached the end.
                EXPECT_EQ(ArchiveFileAtEnd(&file), -1);
                EXPECT_EQ(ArchiveFileRead(&file, b, 4), 0u);
                ArchiveFileSeek(&file, 0, 0);
                // A seek clears the end flag.
                EXPECT_EQ(ArchiveFileAtEnd(&file), 0);
                EXPECT_EQ(ArchiveFileRead(&file, b, sizeof b), size);
                EXPECT_EQ(std::vector<uint8_t>(b, b + size), want);
                // Backwards: each byte unscrambled by its own offset.
                for (int i = static_cast<int>(size) - 1; i >= 0; i--) {
                    ArchiveFileSeek(&file, i, 0);
                    ASSERT_EQ(ArchiveFileRead(&file, b, 1), 1u);
                    EXPECT_EQ(b[0], want[static_cast<size_t>(i)]);
                }
                // After the backward loop the position is 1, so this empty read is before the end
                // and must not set the flag.
                EXPECT_EQ(ArchiveFileRead(&file, b, 0), 0u);  // 0 bytes before the end
                EXPECT_EQ(ArchiveFileAtEnd(&file), 0);
                EXPECT_EQ(ArchiveFileClose(&file), 0);
                // Closing clears the handle, for every kind, including in-memory and preloaded
                // records.
                EXPECT_EQ(file.osFile, nullptr);
            }
            ArchiveFileState file;
            ASSERT_EQ(OpenFileInArchive(&file, &f.record, "DIR\\LONG.TXT", 0), 0);
            // long.txt is packed from version 2 onward, like runs.bin, since it is long enough to
            // shrink.
            EXPECT_EQ(file.span.packed, version >= 2 ? 1 : 0);
            EXPECT_EQ(ReadAll(&file), Long);
            // seek (0, 2) and tell: originalSize, whatever the block's size.
            ArchiveFileSeek(&file, 0, 2);
            EXPECT_EQ(ArchiveFileTell(&file), 5000);
            ArchiveFileClose(&file);
            ASSERT_EQ(OpenFileInArchive(&file, &f.record, "empty.bin", 0), 0);
            uint8_t b[4];
            EXPECT_EQ(ArchiveFileRead(&file, b, 4), 0u);
            // An empty file sets the end flag on its first read.
            EXPECT_EQ(ArchiveFileAtEnd(&file), -1);
            ArchiveFileClose(&file);
            EXPECT_EQ(OpenFileInArchive(&file, &f.record, "missing.bin", 0), -1);
            EXPECT_EQ(OpenFileInArchive(&file, &f.record, "dir", 0), -1);
            // A failed open leaves no handle behind, whether the name is missing or names a
            // directory.
            EXPECT_EQ(file.osFile, nullptr);
        }
    }
}

// Origin 0 counts from the start, 1 from the current position, 2 from the end; e.g. {2, -5, 1}
// gives 2 - 5 = -3, clamped to 0, and {4, -0x100000000 + 5, 0} must give 0 rather than the 5 a
// 32-bit cut would leave.
TEST(ArchiveFile, SeekClampsIn64Bits) {
    Fixture f;
    Make(&f, 4, Kind::OnDisk);
    ArchiveFileState file;
    ASSERT_EQ(OpenFileInArchive(&file, &f.record, "ten.bin", 0), 0);
    const struct {
        int64_t start, offset;
        int origin;
        int64_t position;
    } cases[] = {
        {0, -3, 2, 7},
        {0, 20, 0, 10},
        {2, -5, 1, 0},
        {0, 4, 7, 4},  // any other origin counts from the start
        {5, 3, 1, 8},
        // Positions past 2^31 and the extremes of the 64-bit offset clamp to
        // the file's ends instead of wrapping.
        {3, 0x80000000ll, 0, 10},
        {3, 0x100000003ll, 0, 10},
        {9, LLONG_MAX, 1, 10},
        {9, LLONG_MAX, 2, 10},
        {1, LLONG_MIN, 1, 0},
        {1, LLONG_MIN, 2, 0},
        {4, -0x80000001ll, 2, 0},
        {4, -0x100000000ll + 5, 0, 0},
    };
    for (const auto& c : cases) {
        ArchiveFileSeek(&file, c.start, 0);
        uint8_t b;
        ArchiveFileRead(&file, &b, 0);
        if (c.start == 10) ArchiveFileRead(&file, &b, 1);
        // Every seek returns 0 even when it clamps, and the end flag stays clear after it.
        EXPECT_EQ(ArchiveFileSeek(&file, c.offset, c.origin), 0);
        EXPECT_EQ(ArchiveFileTell(&file), c.position) << c.offset << " from " << c.origin;
        EXPECT_EQ(ArchiveFileAtEnd(&file), 0);
    }
    ArchiveFileClose(&file);
}

TEST(ArchiveFile, DeferredReads) {
    Fixture f;
    Make(&f, 4, Kind::OnDisk);
    ArchiveFileState file;
    ASSERT_EQ(OpenFileInArchive(&file, &f.record, "ten.bin", 1), 0);
    uint8_t a[4], b[4];
    // A deferred read reports its 4 bytes at once, though they have not yet arrived in a.
    ASSERT_EQ(ArchiveFileRead(&file, a, 4), 4u);
    EXPECT_EQ(file.pendingKind, 2);
    EXPECT_NE(std::vector<uint8_t>(a, a + 4), std::vector<uint8_t>(Ten.begin(), Ten.begin() + 4));
    // The second read completes the one still pending before it starts its own.
    ASSERT_EQ(ArchiveFileRead(&file, b, 4), 4u);  // completes the first one first
    EXPECT_EQ(std::vector<uint8_t>(a, a + 4), std::vector<uint8_t>(Ten.begin(), Ten.begin() + 4));
    // Completing the second read fills b and leaves nothing pending.
    EXPECT_EQ(CompleteArchiveRead(&file), 1);
    EXPECT_EQ(std::vector<uint8_t>(b, b + 4), std::vector<uint8_t>(Ten.begin() + 4, Ten.begin() + 8));
    EXPECT_EQ(file.pendingKind, 0);
    ArchiveFileClose(&file);

    // A packed file: its block waits until the first operation.
    ASSERT_EQ(OpenFileInArchive(&file, &f.record, "dir\\long.txt", 1), 0);
    // Opened deferred, a packed file keeps its stored block until an operation needs it; even Tell
    // unpacks it and frees the block.
    EXPECT_EQ(file.pendingKind, 1);
    EXPECT_NE(file.packedBlock, nullptr);
    EXPECT_EQ(ArchiveFileTell(&file), 0);
    EXPECT_EQ(file.packedBlock, nullptr);
    EXPECT_EQ(ReadAll(&file), Long);
    ArchiveFileClose(&file);
    // Closed while still pending: completed, then everything freed.
    ASSERT_EQ(OpenFileInArchive(&file, &f.record, "dir\\long.txt", 1), 0);
    // Close completes the pending unpack, returns 0 and frees the unpacked bytes too.
    EXPECT_EQ(ArchiveFileClose(&file), 0);
    EXPECT_EQ(file.unpacked, nullptr);
    // Not deferred: nothing ever pends.
    ASSERT_EQ(OpenFileInArchive(&file, &f.record, "ten.bin", 0), 0);
    // With nothing pending, completing still reports 1.
    EXPECT_EQ(CompleteArchiveRead(&file), 1);
    ArchiveFileClose(&file);
}

TEST(ArchiveFile, DamagedRecordsAndBlocksFailTheOpen) {
    const int v = 4;
    const struct {
        const char* what;
        const char* file;
        std::function<void(ArchiveFileRecord&)> change;
    } cases[] = {
        {"plain range past the end", "ten.bin", [](ArchiveFileRecord& r) { r.originalSize = 0x10000; }},
        {"size of 2 GiB", "ten.bin", [](ArchiveFileRecord& r) { r.originalSize = 0x80000000u; }},
        {"offset wraps in 32 bits", "ten.bin", [](ArchiveFileRecord& r) { r.dataOffset = 0xFFFFFFF8u; }},
        {"stored block under 9 bytes", "runs.bin", [](ArchiveFileRecord& r) { r.storedSize = 8; }},
        {"stored block past the end", "dir/long.txt", [](ArchiveFileRecord& r) { r.storedSize = 0x7FFFFF00u; }},
        {"record size above the block's", "runs.bin", [](ArchiveFileRecord& r) { r.originalSize = 101; }},
        {"record size below the block's", "runs.bin", [](ArchiveFileRecord& r) { r.originalSize = 99; }},
        {"stored size below the block's", "dir/long.txt", [](ArchiveFileRecord& r) { r.storedSize -= 1; }},
        {"more than a block can hold", "runs.bin", [](ArchiveFileRecord& r) { r.originalSize = 0x7FFFFFFFu; }},
    };
    // Each case damages one record and is opened on disk and preloaded; the other files of the
    // same archive must still open, and a missing name must give ENOENT rather than EILSEQ.
    for (const auto& c : cases) {
        for (Kind kind : {Kind::OnDisk, Kind::Preloaded}) {
            Fixture f;
            Make(&f, v, kind, EditRecord(v, c.file, c.change));
            ArchiveFileState file;
            EXPECT_EQ(OpenFileInArchive(&file, &f.record, c.file, 0), -1) << c.what;
            EXPECT_EQ(errno, EILSEQ) << c.what;  // damaged, not missing
            EXPECT_EQ(file.osFile, nullptr);
            EXPECT_EQ(file.unpacked, nullptr);
            EXPECT_EQ(OpenFileInArchive(&file, &f.record, "empty.bin", 0), 0) << c.what;
            ArchiveFileClose(&file);
            EXPECT_EQ(OpenFileInArchive(&file, &f.record, "nowhere.bin", 0), -1);
            EXPECT_EQ(errno, ENOENT);
        }
    }
    // A damaged stream: the open fails; deferred, the file reads as empty.
    Fixture f;
    Make(&f, v, Kind::OnDisk, [](std::vector<uint8_t>& image, const ArchiveLayout&) {
        size_t at = RecordAt(v, "dir\\long.txt");
        ArchiveFileRecord r;
        DecodeArchiveFileRecord(image.data() + at, v, &r);
        uint8_t* block = image.data() + 28 + r.dataOffset;
        block[9 + 4] = block[8];  // an escape byte whose match reaches before the start
        block[9 + 5] = 0x07;
        block[9 + 6] = 0xFF;
    });
    ArchiveFileState file;
    EXPECT_EQ(OpenFileInArchive(&file, &f.record, "dir\\long.txt", 0), -1);
    EXPECT_EQ(errno, EILSEQ);
    // Deferred, the stream is only decoded at the first operation, so the open succeeds and the
    // damage shows up later as a file with no bytes.
    ASSERT_EQ(OpenFileInArchive(&file, &f.record, "dir\\long.txt", 1), 0);
    uint8_t b[8];
    EXPECT_EQ(ArchiveFileRead(&file, b, 8), 0u);
    EXPECT_EQ(ArchiveFileAtEnd(&file), -1);
    ArchiveFileClose(&file);
}

TEST(ArchiveFile, EdgesOfSoundArchives) {
    // An empty file packed as a 9-byte block opens; an empty file may sit
    // exactly at the end of the archive.
    const int v = 4;
    Fixture f;
    // empty.bin gets a 9-byte block with a claimed size of 0 in ten.bin's place, and ten.bin
    // becomes an empty file whose offset is the image's own end.
    Make(&f, v, Kind::OnDisk, [](std::vector<uint8_t>& image, const ArchiveLayout& l) {
        size_t at = RecordAt(v, "empty.bin");
        size_t ten = RecordAt(v, "ten.bin");
        ArchiveFileRecord r, t;
        DecodeArchiveFileRecord(image.data() + at, v, &r);
        DecodeArchiveFileRecord(image.data() + ten, v, &t);
        // The first four bytes are the claimed size, as the next test shows: the same block with 5
        // there answers 5 to the size query.
        const uint8_t block[9] = {0, 0, 0, 0, 9, 0, 0, 0, 0xFF};
        std::memcpy(image.data() + l.dataAreaOffset + t.dataOffset, block, 9);
        r.dataOffset = t.dataOffset;
        r.storedSize = 9;
        EncodeArchiveFileRecord(&r, v, image.data() + at);
        t.dataOffset = static_cast<uint32_t>(image.size()) - l.dataAreaOffset;
        t.originalSize = 0;
        EncodeArchiveFileRecord(&t, v, image.data() + ten);
    });
    // Both must open, read nothing and set the end flag, the packed empty block and the file at
    // the very end alike.
    for (const char* name : {"empty.bin", "ten.bin"}) {
        ArchiveFileState file;
        ASSERT_EQ(OpenFileInArchive(&file, &f.record, name, 0), 0) << name;
        uint8_t b[4];
        EXPECT_EQ(ArchiveFileRead(&file, b, 4), 0u);
        EXPECT_EQ(ArchiveFileAtEnd(&file), -1);
        ArchiveFileClose(&file);
    }
}

TEST(ArchiveFile, NineByteBlockClaimingContentIsDamaged) {
    // A block with no stream that claims 5 bytes decodes to nothing: that is
    // damage, not 5 bytes of whatever the buffer held.
    const uint8_t block[9] = {5, 0, 0, 0, 9, 0, 0, 0, 0xFF};
    uint8_t out[5];
    EXPECT_EQ(DecompressBlock(block, out), DecompressBlockDamaged);
    EXPECT_EQ(DecompressBlock(block, nullptr), 5u);  // the size query still answers
}

TEST(ArchiveFile, ArchiveCutShortAfterTheOpen) {
    // A plain read counts the bytes that arrived, no more.
    Fixture f;
    Make(&f, 4, Kind::OnDisk);
    ArchiveFileState file;
    ASSERT_EQ(OpenFileInArchive(&file, &f.record, "ten.bin", 0), 0);
    // The file's start in a.arc; truncating the archive six bytes past it leaves only six of
    // ten.bin's bytes on disk.
    size_t tenStart = file.span.start;
    ASSERT_EQ(truncate(f.dir.File("a.arc").c_str(), static_cast<off_t>(tenStart + 6)), 0);
    uint8_t b[10];
    // A plain read of 10 returns the 6 bytes that remain, and the position advances by 6, not by
    // the 10 asked for.
    EXPECT_EQ(ArchiveFileRead(&file, b, 10), 6u);
    EXPECT_EQ(std::vector<uint8_t>(b, b + 6), std::vector<uint8_t>(Ten.begin(), Ten.begin() + 6));
    EXPECT_EQ(ArchiveFileTell(&file), 6);
    ArchiveFileClose(&file);
}

}  // namespace
