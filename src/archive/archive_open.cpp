#include <cerrno>
#include <cstring>

#include "archive/archive_record.h"
#include "kit/load_report.h"
#include "platform/platform.h"

namespace {

// Why a file that is there serves as no archive, in the words the loading
// report prints after the archive's name.
const char EmptyArchive[] = "damaged (empty)";
const char ArchiveCutShort[] = "damaged (cut short)";
const char ArchiveHeaderDamaged[] = "damaged (its header)";
const char ArchiveTooLarge[] = "too large";
const char ArchiveUnreadable[] = "unreadable";
const char NoMemoryForArchive[] = "out of memory";

void Tell(const char** why, const char* words) {
    if (why) *why = words;
}

// Why the file could not be opened at all, from the errno its open left: null
// when there is no file of that name (no archive stands there, which is no
// fault), else the system's words.
const char* OpenFailure(int error) {
    if (error == ENOENT || error == ENOTDIR) return nullptr;
    return KitOpenFailureReason(error);
}

bool RecordInUse(const ArchiveRecord* record) { return record->osFile || record->image; }

bool CopyPath(ArchiveRecord* record, const char* path) {
    size_t length = std::strlen(path);
    if (length >= sizeof record->path) return false;
    std::memcpy(record->path, path, length + 1);
    return true;
}

void PointIntoTables(ArchiveRecord* record) {
    record->nameTable = record->tables;
    record->fileTable = record->tables + record->header.fileTableOffset;
    record->dirTable = record->tables + record->header.dirTableOffset;
    record->currentDir = record->dirTable;
}

// Reads the header from the file at position 0 into the record: the first 8
// bytes under the record's key, then under the fallback key, then the rest.
// Null, or why the file is no archive.
const char* ReadHeaderFromFile(ArchiveRecord* record, KitFileRecord* file, uint64_t fileSize) {
    uint8_t bytes[ArchiveHeaderSizeV4];
    if (fileSize == 0) return EmptyArchive;
    if (fileSize < 8) return ArchiveCutShort;
    if (ReadAndUnscramble(bytes, 8, file, record->keyBytes) != 0) return ArchiveUnreadable;
    DecodeArchiveHeader(bytes, 8, &record->header);
    if (!ArchiveHasMagic(&record->header)) {
        FallbackArchiveKey(record->keyBytes);
        KitFileSeek(file, 0, 0);
        if (ReadAndUnscramble(bytes, 8, file, record->keyBytes) != 0) return ArchiveUnreadable;
        DecodeArchiveHeader(bytes, 8, &record->header);
        if (!ArchiveHasMagic(&record->header)) return ArchiveHeaderDamaged;
    }
    if (record->header.version > ArchiveMaxVersion) return ArchiveHeaderDamaged;
    uint32_t headerSize = ArchiveHeaderSize(record->header.version);
    if (fileSize < headerSize) return ArchiveCutShort;
    if (ReadAndUnscramble(bytes + 8, headerSize - 8, file, record->keyBytes) != 0) return ArchiveUnreadable;
    DecodeArchiveHeader(bytes, headerSize, &record->header);
    record->charSetIndex = ArchiveCharSetIndex(record->header.codePage);
    return ArchiveGeometryFault(&record->header, fileSize);
}

// The file's size by seeking to its end; -1 when it cannot be had.
int64_t FileSizeOf(KitFileRecord* file) {
    if (KitFileSeek(file, 0, 2) != 0) return -1;
    int64_t size = KitFileTell(file);
    if (KitFileSeek(file, 0, 0) != 0) return -1;
    return size;
}

// Reads the tables block into a block of its own (at least 1 byte, so that an
// empty block is not mistaken for a failed allocation). Null, or why not.
const char* ReadTables(ArchiveRecord* record, KitFileRecord* file) {
    uint32_t size = record->header.tablesSize;
    record->tables = static_cast<uint8_t*>(KitAlloc(size ? size : 1));
    if (!record->tables) return NoMemoryForArchive;
    if (KitFileSeek(file, record->header.tablesOffset, 0) != 0) return ArchiveUnreadable;
    if (ReadAndUnscramble(record->tables, size, file, record->keyBytes) != 0) return ArchiveUnreadable;
    PointIntoTables(record);
    return nullptr;
}

// Why a file of that size (-1: unknown) is no archive before its header is
// read: null when none of these holds.
const char* SizeFault(int64_t size) {
    if (size < 0) return ArchiveUnreadable;
    if (static_cast<uint64_t>(size) > ArchiveMaxSize) return ArchiveTooLarge;
    return nullptr;
}

}  // namespace

const char* ArchiveGeometryFault(const ArchiveHeader* h, uint64_t archiveSize) {
    if (h->version > ArchiveMaxVersion) return ArchiveHeaderDamaged;
    // A tables block that runs past the end is what a copy cut short leaves
    // (the tables come last); a header that says so wrongly reads the same.
    if (archiveSize < ArchiveHeaderSize(h->version)) return ArchiveCutShort;
    if (static_cast<uint64_t>(h->tablesOffset) + h->tablesSize > archiveSize) return ArchiveCutShort;
    if (h->fileTableOffset > h->tablesSize) return ArchiveHeaderDamaged;
    if (static_cast<uint64_t>(h->dirTableOffset) + ArchiveDirRecordSize > h->tablesSize) return ArchiveHeaderDamaged;
    return nullptr;
}

bool ArchiveGeometryIsSound(const ArchiveHeader* h, uint64_t archiveSize) {
    return ArchiveGeometryFault(h, archiveSize) == nullptr;
}

int ClearArchiveRecord(ArchiveRecord* record) {
    std::memset(record, 0, sizeof *record);
    return 0;
}

int OpenArchiveOnDisk(ArchiveRecord* record, const char* path, const char* keyText, const char** why) {
    Tell(why, nullptr);
    if (!record || RecordInUse(record)) return -1;
    std::memset(&record->header, 0, sizeof record->header);
    if (!path) return -1;
    record->osFile = KitFileOpen(path, 0, 1, 0);
    if (!record->osFile) {
        Tell(why, OpenFailure(errno));
        return -1;
    }
    // A path the record cannot keep is the caller's fault, not the file's.
    const bool pathKept = CopyPath(record, path);
    DeriveArchiveKey(keyText, record->keyBytes);
    int64_t size = pathKept ? FileSizeOf(record->osFile) : -1;
    // Absolute offsets of an archive are below 2 GiB, and the positions of the
    // files read from it are signed 32-bit: a larger file is no archive, as it
    // is when preloaded or in memory.
    const char* fault = pathKept ? SizeFault(size) : nullptr;
    if (pathKept && !fault) fault = ReadHeaderFromFile(record, record->osFile, static_cast<uint64_t>(size));
    if (pathKept && !fault) fault = ReadTables(record, record->osFile);
    if (!pathKept || fault) {
        Tell(why, fault);
        KitFileClose(record->osFile);
        record->osFile = nullptr;
        KitFree(record->tables);
        record->tables = record->nameTable = record->fileTable = record->dirTable = nullptr;
        record->currentDir = nullptr;
        return -1;
    }
    record->archiveSize = static_cast<uint64_t>(size);
    record->inMemory = 0;
    record->callerImage = 0;
    return 0;
}

int OpenArchivePreloaded(ArchiveRecord* record, const char* path, const char* keyText, int noWait,
                         const char** why) {
    Tell(why, nullptr);
    if (!record || RecordInUse(record) || !path) return -1;
    DeriveArchiveKey(keyText, record->keyBytes);
    record->preloadFile = nullptr;
    record->image = nullptr;
    record->preloadFile = KitFileOpen(path, 0, 1, 0);
    if (!record->preloadFile) {
        Tell(why, OpenFailure(errno));
        return -1;
    }
    // A path the record cannot keep is the caller's fault, not the file's.
    const bool pathKept = CopyPath(record, path);
    int64_t size = pathKept ? FileSizeOf(record->preloadFile) : -1;
    // The image's size is an int: an archive of 2 GiB or more is none.
    const char* fault = pathKept ? SizeFault(size) : nullptr;
    if (pathKept && !fault) {
        record->imageSize = static_cast<int>(size);
        record->image = static_cast<uint8_t*>(KitAlloc(size ? static_cast<size_t>(size) : 1));
        if (!record->image) fault = NoMemoryForArchive;
    }
    if (pathKept && !fault) fault = ReadHeaderFromFile(record, record->preloadFile, static_cast<uint64_t>(size));
    if (pathKept && !fault) fault = ReadTables(record, record->preloadFile);
    if (pathKept && !fault) {
        // The whole file, still scrambled; FinishArchivePreload unscrambles it.
        KitFileSeek(record->preloadFile, 0, 0);
        if (KitFileRead(record->image, static_cast<uint32_t>(size), 1, record->preloadFile) != 1)
            fault = ArchiveUnreadable;
    }
    if (!pathKept || fault) {
        Tell(why, fault);
        if (record->preloadFile) KitFileClose(record->preloadFile);
        record->preloadFile = nullptr;
        KitFree(record->image);
        record->image = nullptr;
        KitFree(record->tables);
        record->tables = record->nameTable = record->fileTable = record->dirTable = nullptr;
        record->currentDir = nullptr;
        record->preloadPending = 0;
        record->imageSize = 0;
        return -1;
    }
    record->archiveSize = static_cast<uint64_t>(size);
    record->preloadPending = 1;
    if (noWait == 0) WaitForArchivePreload(record);
    record->inMemory = 1;
    record->callerImage = 0;
    return 0;
}

int FinishArchivePreload(ArchiveRecord* record) {
    if (record->preloadPending == 0) return 1;
    if (KitFileIsIdle(record->preloadFile) == 0) return 0;
    KitFileClose(record->preloadFile);
    record->preloadFile = nullptr;
    ApplyArchiveKey(record->image, static_cast<size_t>(record->imageSize), 0, record->keyBytes);
    record->preloadPending = 0;
    return 1;
}

void WaitForArchivePreload(ArchiveRecord* record) {
    while (record->preloadPending == 1 && FinishArchivePreload(record) == 0) PlatformCalls.sleep(0);
}

int OpenArchiveInMemory(ArchiveRecord* record, void* imageBytes, int64_t size, const char* keyText) {
    if (!record || RecordInUse(record)) return -1;
    uint8_t* image = static_cast<uint8_t*>(imageBytes);
    // Too small for a header, or too large for an int size: no archive, and the
    // image stays untouched.
    if (!image || size < 8 || static_cast<uint64_t>(size) > ArchiveMaxSize) return -1;
    DeriveArchiveKey(keyText, record->keyBytes);
    record->header.codePage = 0;
    uint8_t bytes[ArchiveHeaderSizeV4];
    std::memcpy(bytes, image, 8);
    ApplyArchiveKey(bytes, 8, 0, record->keyBytes);
    DecodeArchiveHeader(bytes, 8, &record->header);
    if (!ArchiveHasMagic(&record->header)) {
        FallbackArchiveKey(record->keyBytes);
        std::memcpy(bytes, image, 8);
        ApplyArchiveKey(bytes, 8, 0, record->keyBytes);
        DecodeArchiveHeader(bytes, 8, &record->header);
        if (!ArchiveHasMagic(&record->header)) return -1;
    }
    // The whole header is tested on a copy, so an image that fails is never
    // unscrambled and needs no scrambling back.
    uint16_t version = record->header.version;
    uint32_t headerSize = ArchiveHeaderSize(version);
    if (version > ArchiveMaxVersion || static_cast<uint64_t>(size) < headerSize) return -1;
    std::memcpy(bytes, image, headerSize);
    ApplyArchiveKey(bytes, headerSize, 0, record->keyBytes);
    DecodeArchiveHeader(bytes, headerSize, &record->header);
    if (!ArchiveGeometryIsSound(&record->header, static_cast<uint64_t>(size))) return -1;

    ApplyArchiveKey(image, static_cast<size_t>(size), 0, record->keyBytes);
    record->image = image;
    record->charSetIndex = ArchiveCharSetIndex(record->header.codePage);
    record->tables = image + record->header.tablesOffset;
    PointIntoTables(record);
    record->inMemory = 1;
    record->callerImage = 1;
    record->imageSize = static_cast<int>(size);
    record->archiveSize = static_cast<uint64_t>(size);
    return 0;
}

int CloseArchiveRecord(ArchiveRecord* record) {
    if (!RecordInUse(record)) return 0;
    if (record->preloadPending == 1) WaitForArchivePreload(record);
    if (record->inMemory != 1) {
        KitFileClose(record->osFile);
        KitFree(record->tables);
    } else if (record->callerImage == 1) {
        ApplyArchiveKey(record->image, static_cast<size_t>(record->imageSize), 0, record->keyBytes);
    } else {
        KitFree(record->image);
        KitFree(record->tables);
    }
    std::memset(record, 0, sizeof *record);
    return 0;
}

int DiscardArchive(ArchiveRecord* record) {
    CloseArchiveRecord(record);
    std::memset(record, 0, sizeof *record);
    return 0;
}
