/*
 * Converts headers, file records and directory records between their on-disk bytes and the structs
 * of archive_format.h, one Load or Store call per field at a fixed offset. The layout depends on
 * the version: a version-4 header adds the code page at byte 24, and file records from version 2
 * on add storedSize at byte 40, so the same version must be passed to decode and to encode.
 */
#include "archive/archive_format.h"

#include "archive/archive_bytes.h"

int ArchiveCharSetIndex(uint32_t codePage) {
    switch (codePage) {
        case 932: return 1;
        case 949: return 2;
        case 950: return 3;
        case 936: return 4;
        default: return 0;
    }
}

void DecodeArchiveHeader(const uint8_t* bytes, size_t length, ArchiveHeader* out) {
    // A buffer shorter than 8 bytes leaves out untouched, and 8 to 23 bytes fill only these three
    // fields, so the caller must clear out before decoding a short header.
    if (length >= 8) {
        out->magic[0] = bytes[0];
        out->magic[1] = bytes[1];
        out->version = LoadU16(bytes + 2);
        out->tablesSize = LoadU32(bytes + 4);
    }
    if (length >= ArchiveHeaderSizeV0) {
        out->dataAreaOffset = LoadU32(bytes + 8);
        out->tablesOffset = LoadU32(bytes + 12);
        out->fileTableOffset = LoadU32(bytes + 16);
        out->dirTableOffset = LoadU32(bytes + 20);
        // Cleared here so that a header of versions 0 to 3, or a version-4 header given only 24
        // bytes, never keeps an earlier code page.
        out->codePage = 0;
    }
    if (length >= ArchiveHeaderSizeV4 && out->version == 4) out->codePage = LoadU32(bytes + 24);
}

void EncodeArchiveHeader(const ArchiveHeader* h, uint8_t* bytes) {
    bytes[0] = h->magic[0];
    bytes[1] = h->magic[1];
    StoreU16(bytes + 2, h->version);
    StoreU32(bytes + 4, h->tablesSize);
    StoreU32(bytes + 8, h->dataAreaOffset);
    StoreU32(bytes + 12, h->tablesOffset);
    StoreU32(bytes + 16, h->fileTableOffset);
    StoreU32(bytes + 20, h->dirTableOffset);
    // Nothing past byte 24 is written except for version 4, so the buffer needs 28 bytes then and
    // 24 otherwise.
    if (h->version == 4) StoreU32(bytes + 24, h->codePage);
}

bool ArchiveHasMagic(const ArchiveHeader* header) {
    return header->magic[0] == ArchiveMagic0 && header->magic[1] == ArchiveMagic1;
}

void DecodeArchiveFileRecord(const uint8_t* b, uint16_t version, ArchiveFileRecord* out) {
    out->nameOffset = LoadU32(b);
    out->attributes = LoadU32(b + 4);
    out->createTime = LoadU64(b + 8);
    out->middleTime = LoadU64(b + 16);
    out->writeTime = LoadU64(b + 24);
    out->dataOffset = LoadU32(b + 32);
    out->originalSize = LoadU32(b + 36);
    // Versions 0 and 1 end their 40-byte record before byte 40, so storedSize takes the plain
    // marker and ArchiveFileIsPacked is false for them.
    out->storedSize = version >= 2 ? LoadU32(b + 40) : ArchiveStoredPlain;
}

void EncodeArchiveFileRecord(const ArchiveFileRecord* r, uint16_t version, uint8_t* b) {
    StoreU32(b, r->nameOffset);
    StoreU32(b + 4, r->attributes);
    StoreU64(b + 8, r->createTime);
    StoreU64(b + 16, r->middleTime);
    StoreU64(b + 24, r->writeTime);
    StoreU32(b + 32, r->dataOffset);
    StoreU32(b + 36, r->originalSize);
    if (version >= 2) StoreU32(b + 40, r->storedSize);
}

void DecodeArchiveDirRecord(const uint8_t* b, ArchiveDirRecord* out) {
    out->selfOffset = LoadU32(b);
    out->parentOffset = LoadU32(b + 4);
    out->entryCount = LoadU32(b + 8);
    out->firstEntryOffset = LoadU32(b + 12);
}

void EncodeArchiveDirRecord(const ArchiveDirRecord* r, uint8_t* b) {
    StoreU32(b, r->selfOffset);
    StoreU32(b + 4, r->parentOffset);
    StoreU32(b + 8, r->entryCount);
    StoreU32(b + 12, r->firstEntryOffset);
}
