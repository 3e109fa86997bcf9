// A file open inside an archive, read as if it were loose: a packed file is
// decompressed whole when it is opened, a plain one read from the archive file
// on demand through the file's own handle, each read unscrambled by its
// absolute offset. Its stored range is checked against the archive at the
// open, so reads never leave the archive and positions stay below 2 GiB.
#pragma once

#include <cstdint>

#include "archive/archive_record.h"
#include "archive/archive_tables.h"

struct ArchiveFileState {
    ArchiveRecord* archive;
    const uint8_t* fileRecord;  // inside the archive's file table
    ArchiveFileRecord record;   // decoded
    ArchiveFileSpan span;       // where its stored bytes lie, checked
    uint8_t* unpacked;          // a packed file's content
    uint8_t* packedBlock;       // a deferred packed file's block, until completed
    KitFileRecord* osFile;      // own handle on the archive file
    int atEnd;
    int position;               // 0 .. originalSize
    int deferred;
    int pendingKind;            // 0 none, 1 the packed block, 2 the last plain read
    uint64_t pendingOffset;     // absolute archive offset of the pending bytes
    void* pendingBuffer;        // the caller's buffer of a pending plain read
    uint32_t pendingSize;
    // A deferred packed block that turned out damaged: the file reads as empty.
    int damaged;
};

// 0, or -1 when innerPath names no file of the archive (or a directory), its
// stored range or block is damaged, the archive file cannot be opened again,
// or memory runs out; nothing is held then, and errno tells which: ENOENT, no
// such file; EILSEQ, damaged; else the system's reason. innerPath is in the
// archive's code page. deferred 1 postpones unscrambling and decompression to
// CompleteArchiveRead (or the next operation on the file).
int OpenFileInArchive(ArchiveFileState* file, ArchiveRecord* archive, const char* innerPath, int deferred);
// Up to length bytes at the position; the number read, 0 at the end.
uint32_t ArchiveFileRead(ArchiveFileState* file, void* buffer, uint64_t length);
// origin 1 from the position, 2 from the end, else from the start; the target
// is taken in 64 bits and clamped to 0 .. originalSize. Clears the end flag; 0.
int ArchiveFileSeek(ArchiveFileState* file, int64_t offset, int origin);
int64_t ArchiveFileTell(ArchiveFileState* file);
int ArchiveFileAtEnd(ArchiveFileState* file);  // -1 when the end flag is set, else 0
int ArchiveFileClose(ArchiveFileState* file);
int CompleteArchiveRead(ArchiveFileState* file);  // 1 done or nothing pending, 0 still running
uint32_t GetArchiveFileSize(const ArchiveFileState* file);
