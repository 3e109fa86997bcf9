// The archive file as it lies on disk once unscrambled: the header, the name
// entries, file records and directory records of versions 0 to 4, and the
// character set of the names. Records are decoded from bytes into the structs
// below; nothing here trusts an offset (see archive_tables.h for the checked
// walk through the tables block).
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint8_t ArchiveMagic0 = 0x44;
constexpr uint8_t ArchiveMagic1 = 0x58;
constexpr uint16_t ArchiveMaxVersion = 4;
constexpr uint32_t ArchiveHeaderSizeV0 = 24;  // versions 0 to 3
constexpr uint32_t ArchiveHeaderSizeV4 = 28;
constexpr uint32_t ArchiveFileRecordSizeV0 = 40;  // versions 0 and 1
constexpr uint32_t ArchiveFileRecordSizeV2 = 44;  // versions 2 to 4
constexpr uint32_t ArchiveDirRecordSize = 16;
constexpr uint32_t ArchiveNoOffset = 0xFFFFFFFFu;     // root's parent, root's self
constexpr uint32_t ArchiveStoredPlain = 0xFFFFFFFFu;  // storedSize of a plain file
constexpr uint32_t ArchiveAttributeDirectory = 0x10;

struct ArchiveHeader {
    uint8_t magic[2];
    uint16_t version;
    uint32_t tablesSize;
    uint32_t dataAreaOffset;
    uint32_t tablesOffset;
    uint32_t fileTableOffset;
    uint32_t dirTableOffset;
    uint32_t codePage;  // 0 for versions 0 to 3
};

struct ArchiveFileRecord {
    uint32_t nameOffset;
    uint32_t attributes;
    uint64_t createTime;
    uint64_t middleTime;
    uint64_t writeTime;
    uint32_t dataOffset;
    uint32_t originalSize;
    uint32_t storedSize;  // ArchiveStoredPlain in versions 0 and 1
};

struct ArchiveDirRecord {
    uint32_t selfOffset;
    uint32_t parentOffset;
    uint32_t entryCount;
    uint32_t firstEntryOffset;
};

// One name entry; upperName and originalName point into the tables block.
struct ArchiveNameEntry {
    uint16_t wordCount;
    uint16_t checksum;
    const uint8_t* upperName;  // 4 x wordCount bytes
    const char* originalName;  // NUL-terminated inside the block, or null when it is not
};

// Header size by version (versions above 4 have none).
inline uint32_t ArchiveHeaderSize(uint16_t version) {
    return version == 4 ? ArchiveHeaderSizeV4 : ArchiveHeaderSizeV0;
}

inline uint32_t ArchiveFileRecordSize(uint16_t version) {
    return version <= 1 ? ArchiveFileRecordSizeV0 : ArchiveFileRecordSizeV2;
}

// The character set index of the names: 932 gives 1, 949 gives 2, 950 gives 3,
// 936 gives 4, anything else 0.
int ArchiveCharSetIndex(uint32_t codePage);

// Fills magic, version and tablesSize from the first 8 bytes and the rest of the header
// from bytes 8 on; `length` is how many header bytes are given (8, 24 or 28).
// codePage stays 0 unless 28 bytes of a version-4 header are given.
void DecodeArchiveHeader(const uint8_t* bytes, size_t length, ArchiveHeader* out);
void EncodeArchiveHeader(const ArchiveHeader* header, uint8_t* bytes);  // ArchiveHeaderSize bytes
bool ArchiveHasMagic(const ArchiveHeader* header);

void DecodeArchiveFileRecord(const uint8_t* bytes, uint16_t version, ArchiveFileRecord* out);
void EncodeArchiveFileRecord(const ArchiveFileRecord* record, uint16_t version, uint8_t* bytes);
void DecodeArchiveDirRecord(const uint8_t* bytes, ArchiveDirRecord* out);
void EncodeArchiveDirRecord(const ArchiveDirRecord* record, uint8_t* bytes);

// A file is packed in versions 2 to 4 when its storedSize is not 0xFFFFFFFF.
inline bool ArchiveFileIsPacked(uint16_t version, const ArchiveFileRecord* file) {
    return version >= 2 && file->storedSize != ArchiveStoredPlain;
}
