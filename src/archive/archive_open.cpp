#include <cstring>

#include "archive/archive_record.h"
#include "platform/platform.h"

namespace {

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
// false when the file is no archive.
bool ReadHeaderFromFile(ArchiveRecord* record, KitFileRecord* file, uint64_t fileSize) {
    uint8_t bytes[ArchiveHeaderSizeV4];
    if (fileSize < 8) return false;
    if (ReadAndUnscramble(bytes, 8, file, record->keyBytes) != 0) return false;
    DecodeArchiveHeader(bytes, 8, &record->header);
    if (!ArchiveHasMagic(&record->header)) {
        FallbackArchiveKey(record->keyBytes);
        KitFileSeek(file, 0, 0);
        if (ReadAndUnscramble(bytes, 8, file, record->keyBytes) != 0) return false;
        DecodeArchiveHeader(bytes, 8, &record->header);
        if (!ArchiveHasMagic(&record->header)) return false;
    }
    if (record->header.version > ArchiveMaxVersion) return false;
    uint32_t headerSize = ArchiveHeaderSize(record->header.version);
    if (fileSize < headerSize) return false;
    if (ReadAndUnscramble(bytes + 8, headerSize - 8, file, record->keyBytes) != 0) return false;
    DecodeArchiveHeader(bytes, headerSize, &record->header);
    record->charSetIndex = ArchiveCharSetIndex(record->header.codePage);
    return ArchiveGeometryIsSound(&record->header, fileSize);
}

// The file's size by seeking to its end; -1 when it cannot be had.
int64_t FileSizeOf(KitFileRecord* file) {
    if (KitFileSeek(file, 0, 2) != 0) return -1;
    int64_t size = KitFileTell(file);
    if (KitFileSeek(file, 0, 0) != 0) return -1;
    return size;
}

// Reads the tables block into a block of its own (at least 1 byte, so that an
// empty block is not mistaken for a failed allocation).
bool ReadTables(ArchiveRecord* record, KitFileRecord* file) {
    uint32_t size = record->header.tablesSize;
    record->tables = static_cast<uint8_t*>(KitAlloc(size ? size : 1));
    if (!record->tables) return false;
    if (KitFileSeek(file, record->header.tablesOffset, 0) != 0) return false;
    if (ReadAndUnscramble(record->tables, size, file, record->keyBytes) != 0) return false;
    PointIntoTables(record);
    return true;
}

}  // namespace

bool ArchiveGeometryIsSound(const ArchiveHeader* h, uint64_t archiveSize) {
    if (h->version > ArchiveMaxVersion) return false;
    if (archiveSize < ArchiveHeaderSize(h->version)) return false;
    if (static_cast<uint64_t>(h->tablesOffset) + h->tablesSize > archiveSize) return false;
    if (h->fileTableOffset > h->tablesSize) return false;
    if (static_cast<uint64_t>(h->dirTableOffset) + ArchiveDirRecordSize > h->tablesSize) return false;
    return true;
}

int ClearArchiveRecord(ArchiveRecord* record) {
    std::memset(record, 0, sizeof *record);
    return 0;
}

int OpenArchiveOnDisk(ArchiveRecord* record, const char* path, const char* keyText) {
    if (!record || RecordInUse(record)) return -1;
    std::memset(&record->header, 0, sizeof record->header);
    if (!path) return -1;
    record->osFile = KitFileOpen(path, 0, 1, 0);
    if (!record->osFile) return -1;
    bool ok = CopyPath(record, path);
    DeriveArchiveKey(keyText, record->keyBytes);
    int64_t size = ok ? FileSizeOf(record->osFile) : -1;
    // Absolute offsets of an archive are below 2 GiB, and the positions of the
    // files read from it are signed 32-bit: a larger file is no archive, as it
    // is when preloaded or in memory.
    ok = size >= 0 && static_cast<uint64_t>(size) <= ArchiveMaxSize &&
         ReadHeaderFromFile(record, record->osFile, static_cast<uint64_t>(size)) &&
         ReadTables(record, record->osFile);
    if (!ok) {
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

int OpenArchivePreloaded(ArchiveRecord* record, const char* path, const char* keyText, int noWait) {
    if (!record || RecordInUse(record) || !path) return -1;
    DeriveArchiveKey(keyText, record->keyBytes);
    record->preloadFile = nullptr;
    record->image = nullptr;
    record->preloadFile = KitFileOpen(path, 0, 1, 0);
    if (!record->preloadFile) return -1;
    bool ok = CopyPath(record, path);
    int64_t size = ok ? FileSizeOf(record->preloadFile) : -1;
    // The image's size is an int: an archive of 2 GiB or more is none.
    ok = size >= 0 && static_cast<uint64_t>(size) <= ArchiveMaxSize;
    if (ok) {
        record->imageSize = static_cast<int>(size);
        record->image = static_cast<uint8_t*>(KitAlloc(size ? static_cast<size_t>(size) : 1));
        ok = record->image != nullptr;
    }
    ok = ok && ReadHeaderFromFile(record, record->preloadFile, static_cast<uint64_t>(size)) &&
         ReadTables(record, record->preloadFile);
    if (ok) {
        // The whole file, still scrambled; FinishArchivePreload unscrambles it.
        KitFileSeek(record->preloadFile, 0, 0);
        ok = KitFileRead(record->image, static_cast<uint32_t>(size), 1, record->preloadFile) == 1;
    }
    if (!ok) {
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
