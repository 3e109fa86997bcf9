#include "archive/archive_memory.h"

#include <cstring>

#include "archive/archive_inner_path.h"
#include "archive/archive_names.h"
#include "archive/archive_paths.h"
#include "archive/archive_table.h"
#include "archive/archive_tables.h"

namespace {

// The record and checked span of the file at innerPath (a UTF-8 path, put in
// the archive's code page first). false when there is no such file or its
// stored bytes do not lie inside the archive. Callers have waited for a
// pending preload.
bool FindFileSpan(ArchiveRecord* record, const char* innerPath, ArchiveFileSpan* span) {
    if (!record || !innerPath || !record->tables) return false;
    char inner[FullPathSize];
    if (ConvertPathForArchive(record, innerPath, inner, sizeof inner) != 0) return false;
    const uint8_t* at = FindArchiveFile(record, inner);
    if (!at) return false;
    ArchiveFileRecord file;
    DecodeArchiveFileRecord(at, record->header.version, &file);
    return LocateArchiveFileSpan(record, &file, span) == 0;
}

// The full path an archive is known by in the table, and the one its file is
// opened at (a-z as written).
bool ArchiveFullPaths(const char* archivePath, char* full, char* written) {
    return archivePath && MakeFullPath(archivePath, full) == 0 &&
           MakeFullPathAsWritten(archivePath, written) == 0;
}

// The stored bytes of a file of an archive on disk, read and unscrambled.
bool ReadStoredBytes(ArchiveRecord* record, const ArchiveFileSpan* span, void* out) {
    if (!record->osFile) return false;
    if (KitFileSeek(record->osFile, static_cast<int64_t>(span->start), 0) != 0) return false;
    return ReadAndUnscramble(out, span->storedLength, record->osFile, record->keyBytes) == 0;
}

}  // namespace

uint8_t* GetArchiveImage(ArchiveRecord* record) {
    if (!record) return nullptr;
    WaitForArchivePreload(record);
    return record->inMemory == 1 ? record->image : nullptr;
}

int LocateArchiveFileData(ArchiveRecord* record, const char* innerPath, uint32_t* offsetOut,
                          uint32_t* sizeOut) {
    if (!record) return -1;
    WaitForArchivePreload(record);
    ArchiveFileSpan span;
    if (!FindFileSpan(record, innerPath, &span)) return -1;
    // The span ends inside an archive below 2 GiB: its start fits 32 bits.
    if (offsetOut) *offsetOut = static_cast<uint32_t>(span.start);
    if (sizeOut) *sizeOut = span.originalSize;
    return 0;
}

int ReadArchiveFileWhole(ArchiveRecord* record, const char* innerPath, void* buffer,
                         uint32_t bufferSize) {
    if (!record) return -1;
    WaitForArchivePreload(record);
    ArchiveFileSpan span;
    if (!FindFileSpan(record, innerPath, &span)) return -1;
    // Below 2 GiB (the span is checked), so the size fits the result.
    const int size = static_cast<int>(span.originalSize);
    if (!buffer || bufferSize == 0 || bufferSize < span.originalSize) return size;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    if (record->inMemory == 1) {
        const uint8_t* stored = record->image + span.start;
        if (span.packed) return DecodeArchiveFileBlock(&span, stored, out) == 0 ? 0 : -1;
        std::memcpy(out, stored, span.originalSize);
        return 0;
    }
    if (!span.packed) return ReadStoredBytes(record, &span, out) ? 0 : -1;
    // No block, no decoding: a failed allocation is a failed read.
    uint8_t* block = static_cast<uint8_t*>(KitAlloc(span.storedLength));
    if (!block) return -1;
    bool ok = ReadStoredBytes(record, &span, block) && DecodeArchiveFileBlock(&span, block, out) == 0;
    KitFree(block);
    return ok ? 0 : -1;
}

int PreloadArchiveFile(const char* archivePath, int noWait) {
    char full[FullPathSize];
    char written[FullPathSize];
    if (!ArchiveFullPaths(archivePath, full, written)) return -1;
    EnterArchiveLayerLock();
    int index = AcquireArchiveAt(full, written, -1, 1, noWait);
    if (index >= 0) OpenArchiveTable[index]->preloadCount++;
    LeaveArchiveLayerLock();
    return index >= 0 ? 0 : -1;
}

int IsArchivePreloaded(const char* archivePath) {
    char full[FullPathSize];
    char written[FullPathSize];
    if (!ArchiveFullPaths(archivePath, full, written)) return 0;
    EnterArchiveLayerLock();
    int index = FindOpenArchiveByPath(full);
    int result = index >= 0 ? FinishArchivePreload(&OpenArchiveTable[index]->record) : 0;
    LeaveArchiveLayerLock();
    return result;
}

int ReleaseArchiveFile(const char* archivePath) {
    char full[FullPathSize];
    char written[FullPathSize];
    if (!ArchiveFullPaths(archivePath, full, written)) return 0;
    EnterArchiveLayerLock();
    int index = FindOpenArchiveByPath(full);
    if (index >= 0) {
        ArchiveTableEntry* entry = OpenArchiveTable[index];
        if (entry->preloadCount > 0) {
            entry->preloadCount--;
            ReleaseArchiveReference(index);
        }
        ReleaseUnusedArchives();
    }
    LeaveArchiveLayerLock();
    return 0;
}

int ArchiveHasFile(const char* archivePath, const char* innerPath) {
    char full[FullPathSize];
    char written[FullPathSize];
    if (!ArchiveFullPaths(archivePath, full, written)) return -1;
    EnterArchiveLayerLock();
    int index = AcquireArchiveAt(full, written, -1, 0, 0);
    int result = -1;
    if (index >= 0) {
        result = LocateArchiveFileData(&OpenArchiveTable[index]->record, innerPath, nullptr, nullptr) == 0;
        ReleaseArchiveReference(index);
    }
    LeaveArchiveLayerLock();
    return result;
}
