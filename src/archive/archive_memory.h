// Archives whose bytes lie in memory (an image held by its caller, opened with
// OpenArchiveInMemory, or a preloaded archive file), the files read whole out
// of any open archive, and the operations on archives named by their path
// through the table of open archives.
#pragma once

#include <cstdint>

#include "archive/archive_record.h"

// The image of an archive in memory or preloaded (waiting for a pending
// preload first); null for an archive on disk.
uint8_t* GetArchiveImage(ArchiveRecord* record);

// The absolute offset of the stored bytes of the file at innerPath (a packed
// file's block) and its original size; either output may be null. 0, or -1
// when innerPath names no file, or the file's stored bytes do not lie inside
// the archive (nothing is written then).
int LocateArchiveFileData(ArchiveRecord* record, const char* innerPath, uint32_t* offsetOut,
                          uint32_t* sizeOut);

// Copies the whole file at innerPath, decompressed, into buffer. 0 when done;
// the file's original size, writing nothing, when buffer is null, bufferSize
// is 0 or smaller than the file; -1 when innerPath names no file, or the file
// cannot be read (its bytes lie outside the archive, its block is damaged, a
// read falls short, or no memory is left for a block). On -1 after a damaged
// block, buffer may hold part of the file.
// A record on disk reads through its own file position: not from two threads
// at once on one record. Callers holding ArchiveLayerLock may use it on
// records of the table.
int ReadArchiveFileWhole(ArchiveRecord* record, const char* innerPath, void* buffer,
                         uint32_t bufferSize);

// The by-path operations: archivePath is any path of an archive file, made a
// full path as the lookup does, so that they find the table entries the file
// slots use. Each holds ArchiveLayerLock.

// Acquires the archive, preloaded when it is not open yet, and keeps the
// reference for ReleaseArchiveFile. noWait: leave the completion of the
// preload to the first use. 0, or -1 when it cannot be acquired.
int PreloadArchiveFile(const char* archivePath, int noWait);
// 1 when the archive is in the table and no preload of it is pending (a
// finished one is completed), 0 otherwise.
int IsArchivePreloaded(const char* archivePath);
// Gives back one reference taken by PreloadArchiveFile (none when no preload
// reference is outstanding) and releases every archive of the table that no
// one uses. 0.
int ReleaseArchiveFile(const char* archivePath);
// 1 when the archive holds a file at innerPath, 0 when it does not, -1 when the
// archive cannot be acquired. Holds no reference afterwards.
int ArchiveHasFile(const char* archivePath, const char* innerPath);
