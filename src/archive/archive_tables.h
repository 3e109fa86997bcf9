// Checked reads of the tables block of an open archive. Every offset taken from
// the tables is tested against the block (64-bit arithmetic) before a pointer
// is formed; a record that fails makes that name, file or directory unusable,
// not the whole archive.
#pragma once

#include <cstdint>

#include "archive/archive_record.h"

// The directory record at dirOffset from the start of the directory table.
int ReadArchiveDirRecord(const ArchiveRecord* archive, uint32_t dirOffset, ArchiveDirRecord* out);
// A pointer to that record inside dirTable (for currentDir), or null.
const uint8_t* ArchiveDirRecordAt(const ArchiveRecord* archive, uint32_t dirOffset);
// The offset of a directory record pointer (such as currentDir) in dirTable.
uint32_t ArchiveDirOffsetOf(const ArchiveRecord* archive, const uint8_t* dirRecord);

// The file record at fileOffset from the start of the file table.
int ReadArchiveFileRecord(const ArchiveRecord* archive, uint32_t fileOffset, ArchiveFileRecord* out);

// 0 when the directory's entries lie inside the file table. A directory without
// entries passes whatever its firstEntryOffset holds (it is never used).
int CheckArchiveDirEntries(const ArchiveRecord* archive, const ArchiveDirRecord* dir);
// Entry k of a directory whose entries passed CheckArchiveDirEntries.
int ReadArchiveDirEntry(const ArchiveRecord* archive, const ArchiveDirRecord* dir, uint32_t k,
                        ArchiveFileRecord* out, uint32_t* fileOffsetOut);

// The name entry at nameOffset: 0 when its header and its 4 x wordCount bytes
// of upperName lie inside the block; originalName is null when no NUL ends it
// inside the block.
int ReadArchiveNameEntry(const ArchiveRecord* archive, uint32_t nameOffset, ArchiveNameEntry* out);

// Follows parentOffset from the directory at dirOffset up to the root
// (parentOffset 0xFFFFFFFF): the number of steps, or -1 when a record lies
// outside the table or the chain is longer than maxDepth (a loop is).
int ArchiveParentDepth(const ArchiveRecord* archive, uint32_t dirOffset, int maxDepth);

// Where a file's stored bytes lie, checked against the archive: a plain file's
// originalSize bytes, or a packed file's block of storedSize bytes (at least a
// block header, and no larger a result than its size allows), must end inside
// the archive, and originalSize must be below 2 GiB. 0, or -1.
struct ArchiveFileSpan {
    uint64_t start;          // absolute offset
    uint32_t storedLength;   // bytes stored there
    uint32_t originalSize;
    int packed;
};
int LocateArchiveFileSpan(const ArchiveRecord* archive, const ArchiveFileRecord* file,
                          ArchiveFileSpan* out);

// Decodes a packed file's block (storedLength plain bytes) into out, which
// holds originalSize bytes: the block's header must agree with the record.
// 0, or -1 when the block is damaged.
int DecodeArchiveFileBlock(const ArchiveFileSpan* span, const uint8_t* block, uint8_t* out);
