// The kit's file layer: the twelve file slots through which the kit opens every
// data file, and the plain services (disk files, double-byte scans, memory, log)
// that the archive reader builds on.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "kit/kit.h"

// ---------------------------------------------------------------------------
// Plain disk files, for the archive reader and for the plain slots.

struct KitFileRecord;  // opaque: position, size, end flag

// No errno names "not a regular file"; ENODEV ("no such device") is the one
// the system itself gives for a device file it cannot read as a file, and
// the kit's report reads it as "not a regular file".
constexpr int KitNotRegularFileError = ENODEV;

// Opens an existing file for reading (path in Windows form or relative, mapped
// by the platform layer). Null on failure, with why in errno: EISDIR for a
// folder, KitNotRegularFileError for anything else that is no regular file (a
// device, a pipe, a link to one). Positioned at 0.
KitFileRecord* KitFileOpen(const char* path, int cacheFlag, int unused, int asyncFlag);
int KitFileClose(KitFileRecord* file);
int64_t KitFileTell(KitFileRecord* file);
int KitFileSeek(KitFileRecord* file, int64_t offset, int origin);  // 0, or -1 when refused
// Whole elements only; their number. 0 with the end flag set when not one whole
// element is left (also 0 for elementSize 0).
int KitFileRead(void* buffer, uint32_t elementSize, uint32_t count, KitFileRecord* file);
int KitFileAtEnd(KitFileRecord* file);   // -1 when the end flag is set, else 0
int KitFileIsIdle(KitFileRecord* file);  // 1: no read pending (always, synchronously)

// Folder search on disk.

// A file time as Windows records it and as archive records hold it: 100 ns
// intervals since 1601-01-01 UTC.
typedef uint64_t KitFileTime;
// The file time of a moment given in seconds (and nanoseconds) since
// 1970-01-01 UTC; moments before 1601 give 0.
KitFileTime KitFileTimeFromUnix(int64_t seconds, int64_t nanoseconds);

struct FileFindData {
    char name[260];
    int32_t isDirectory;
    uint32_t sizeLow;
    uint32_t sizeHigh;
    DateRecord creationTime;
    DateRecord lastWriteTime;
};

// Any number of searches may run at once. -1 when nothing matches, and also
// when no memory is left for one more search (nothing is then held).
intptr_t KitFindFirst(const char* pattern, FileFindData* out);
int KitFindNext(intptr_t handle, FileFindData* out);            // 0, or -1 at the end
int KitFindClose(intptr_t handle);                              // 0, or -1 for a bad handle
// The file time in local time, to the second. -1 (out untouched) for a time
// that no local date can hold (from 2^63 on, as Windows refuses it).
int KitFileTimeToDate(KitFileTime time, DateRecord* out);

// ---------------------------------------------------------------------------
// Double-byte character services.
//
// Character set indexes: 2, 3, 4 take every byte from 0x80 as a lead byte; 0
// and 1 take 0x81..0x9F and 0xE0..0xFC (Shift-JIS); KitCharSetNone takes none.
// Paths on this system are UTF-8, whose multi-byte characters never hold '\',
// '/', ':' or a-z, so the kit's own index is KitCharSetNone.
constexpr int KitCharSetNone = 5;
extern int KitCharSetIndex;

int KitIsLeadByte(const char* p, int charSetIndex);
// 2 when the byte at index is a trail byte (walking whole characters from the
// start), 1 lead byte, 0 single byte, -1 beyond the end.
int KitCharKindAt(const char* text, int index, int charSetIndex);
// The first byte ch of text outside double-byte characters (by the kit's own
// set), or null.
char* KitFindChar(const char* text, int ch);
void KitUpperCase(char* text);  // a-z outside double-byte characters

void* KitAlloc(size_t bytes);
void KitFree(void* block);
void KitWriteLog(const char* text);  // nothing while the log is switched off

// ---------------------------------------------------------------------------
// The file slots. The kit starts with its plain disk functions here; the archive
// reader puts its own in place.

struct FileFunctions {
    // 0 on failure, with why in errno: ENOENT no such file, EILSEQ a file an
    // archive holds but cannot deliver, else the system's reason.
    int (*open)(const char* path, int cacheFlag, int unused, int asyncFlag);
    int (*close)(int handle);
    int64_t (*tell)(int handle);
    int (*seek)(int handle, int64_t offset, int origin);
    int (*read)(void* buffer, uint32_t elementSize, uint32_t count, int handle);
    int (*atEnd)(int handle);
    int (*isReady)(int handle);
    int (*changeDir)(const char* path);
    int (*getDir)(char* buffer);  // at least 256 bytes
    intptr_t (*findFirst)(const char* pattern, FileFindData* out);
    int (*findNext)(intptr_t handle, FileFindData* out);
    int (*findClose)(intptr_t handle);
};

extern FileFunctions FileFunctionTable;
// The kit's plain disk slots (what FileFunctionTable holds at start).
extern const FileFunctions KitPlainFileFunctions;
