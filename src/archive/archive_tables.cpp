/*
 * Reads the records of an open archive's tables block (directory records, file records, name
 * entries) and finds where a file's bytes lie. Each reader first checks with InsideTables that the
 * bytes fall inside header.tablesSize, and only then forms a pointer into the block, so a damaged
 * archive gives -1 or null rather than a read out of bounds. LocateArchiveFileSpan checks a file's
 * data range against the archive's size, and DecodeArchiveFileBlock then unpacks a block read from
 * that span.
 */
#include "archive/archive_tables.h"

#include <cstring>

#include "archive/archive_bytes.h"
#include "archive/block_compression.h"

namespace {

// True when `length` bytes at `offset` from `base` (itself an offset into the
// tables block) lie inside the block.
bool InsideTables(const ArchiveRecord* a, uint64_t base, uint64_t offset, uint64_t length) {
    // The sum is taken in 64 bits, so a large offset plus a large length cannot wrap to a small
    // value and pass.
    return base + offset + length <= a->header.tablesSize;
}

}  // namespace

int ReadArchiveDirRecord(const ArchiveRecord* a, uint32_t dirOffset, ArchiveDirRecord* out) {
    // A null from the bounds check becomes -1 here, and out is left unwritten.
    const uint8_t* at = ArchiveDirRecordAt(a, dirOffset);
    if (!at) return -1;
    DecodeArchiveDirRecord(at, out);
    return 0;
}

const uint8_t* ArchiveDirRecordAt(const ArchiveRecord* a, uint32_t dirOffset) {
    if (!a->tables || !InsideTables(a, a->header.dirTableOffset, dirOffset, ArchiveDirRecordSize)) {
        return nullptr;
    }
    return a->dirTable + dirOffset;
}

uint32_t ArchiveDirOffsetOf(const ArchiveRecord* a, const uint8_t* dirRecord) {
    // dirRecord must point into this archive's dirTable, as ArchiveDirRecordAt's results do; a
    // pointer from anywhere else gives a meaningless offset.
    return static_cast<uint32_t>(dirRecord - a->dirTable);
}

int ReadArchiveFileRecord(const ArchiveRecord* a, uint32_t fileOffset, ArchiveFileRecord* out) {
    // The record's size depends on the archive's version, so the bounds test uses this size and
    // not a fixed one.
    uint32_t size = ArchiveFileRecordSize(a->header.version);
    if (!a->tables || !InsideTables(a, a->header.fileTableOffset, fileOffset, size)) return -1;
    DecodeArchiveFileRecord(a->fileTable + fileOffset, a->header.version, out);
    return 0;
}

int CheckArchiveDirEntries(const ArchiveRecord* a, const ArchiveDirRecord* dir) {
    // An empty directory passes whatever its firstEntryOffset says, because no entry of it is ever
    // read.
    if (dir->entryCount == 0) return 0;
    uint64_t span = static_cast<uint64_t>(dir->entryCount) * ArchiveFileRecordSize(a->header.version);
    return InsideTables(a, a->header.fileTableOffset, dir->firstEntryOffset, span) ? 0 : -1;
}

int ReadArchiveDirEntry(const ArchiveRecord* a, const ArchiveDirRecord* dir, uint32_t k,
                        ArchiveFileRecord* out, uint32_t* fileOffsetOut) {
    if (k >= dir->entryCount) return -1;
    uint64_t offset = dir->firstEntryOffset +
                      static_cast<uint64_t>(k) * ArchiveFileRecordSize(a->header.version);
    // An entry whose offset needs more than 32 bits cannot be named by a file offset, so it counts
    // as outside the tables.
    if (offset > 0xFFFFFFFFull) return -1;
    if (ReadArchiveFileRecord(a, static_cast<uint32_t>(offset), out) != 0) return -1;
    if (fileOffsetOut) *fileOffsetOut = static_cast<uint32_t>(offset);
    return 0;
}

int ReadArchiveNameEntry(const ArchiveRecord* a, uint32_t nameOffset, ArchiveNameEntry* out) {
    if (!a->tables || !InsideTables(a, 0, nameOffset, 4)) return -1;
    const uint8_t* at = a->nameTable + nameOffset;
    uint16_t words = LoadU16(at);
    // The layout is a 16-bit word count, a 16-bit checksum, then 4 bytes per word. For example, 3
    // words give 12 bytes, so the original name begins 16 bytes after nameOffset.
    uint64_t upperLength = 4ull * words;
    if (!InsideTables(a, 0, nameOffset + 4ull, upperLength)) return -1;
    out->wordCount = words;
    out->checksum = LoadU16(at + 2);
    out->upperName = at + 4;
    uint64_t nameStart = nameOffset + 4ull + upperLength;
    out->originalName = nullptr;
    // The original name is given only when a NUL ends it inside the block; otherwise it stays null
    // while the rest of the entry is still returned.
    if (nameStart < a->header.tablesSize) {
        const void* nul = std::memchr(a->nameTable + nameStart, 0, a->header.tablesSize - nameStart);
        if (nul) out->originalName = reinterpret_cast<const char*>(a->nameTable + nameStart);
    }
    return 0;
}

int ArchiveParentDepth(const ArchiveRecord* a, uint32_t dirOffset, int maxDepth) {
    ArchiveDirRecord dir;
    // At most maxDepth + 1 records are read, so a parent chain that loops ends with -1.
    for (int depth = 0; depth <= maxDepth; depth++) {
        if (ReadArchiveDirRecord(a, dirOffset, &dir) != 0) return -1;
        if (dir.parentOffset == ArchiveNoOffset) return depth;
        dirOffset = dir.parentOffset;
    }
    return -1;
}

int LocateArchiveFileSpan(const ArchiveRecord* a, const ArchiveFileRecord* file, ArchiveFileSpan* out) {
    // Positions inside a file are signed 32-bit: 2 GiB or more is out of reach.
    if (file->originalSize > 0x7FFFFFFFu) return -1;
    uint64_t start = static_cast<uint64_t>(a->header.dataAreaOffset) + file->dataOffset;
    int packed = ArchiveFileIsPacked(a->header.version, file) ? 1 : 0;
    uint32_t stored = packed ? file->storedSize : file->originalSize;
    if (start + stored > a->archiveSize) return -1;
    if (packed) {
        if (stored < CompressedBlockHeaderSize) return -1;
        // The best a block can do is 8195 bytes from a 4-byte item.
        uint64_t most = (static_cast<uint64_t>(stored) - CompressedBlockHeaderSize) * 8195 / 4;
        if (file->originalSize > most) return -1;
    }
    out->start = start;
    out->storedLength = stored;
    out->originalSize = file->originalSize;
    out->packed = packed;
    return 0;
}

int DecodeArchiveFileBlock(const ArchiveFileSpan* span, const uint8_t* block, uint8_t* out) {
    if (!span->packed || span->storedLength < CompressedBlockHeaderSize) return -1;
    CompressedBlockHeader h;
    DecodeCompressedBlockHeader(block, &h);
    // A header whose size disagrees with the file record is refused before any byte is unpacked
    // into out.
    if (h.originalSize != span->originalSize) return -1;
    return DecompressBlockChecked(block, span->storedLength, out, span->originalSize);
}
