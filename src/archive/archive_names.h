// Names and directories inside an open archive: a path component brought into
// the form of a name entry, the match against the records of one directory,
// the archive's current directory with the operations that move and report it,
// and the lookup of a file by its path inside the archive. Names are read with
// the archive's own character set. Every record, name and directory offset is
// checked against the tables block where it is used; one that fails matches
// nothing, or makes that directory unusable.
#pragma once

#include <cstdint>

#include "archive/archive_record.h"

constexpr int PreparedNameSize = 1024;
constexpr int ArchiveDirPathLimit = 255;  // GetArchiveDir: bytes of a path
constexpr int ArchiveDirDepthLimit = 200; // GetArchiveDir: levels below the root

struct PreparedArchiveName {
    uint8_t upperName[PreparedNameSize];
    uint16_t checksum;
    uint16_t wordCount;
};

// Prepares the component at component (ended by NUL, '\' or '/'). 0; -1 when
// it is longer than 1023 bytes (no name of an archive is: it matches nothing).
// lengthOut (may be null) gets the component's length either way.
int PrepareArchiveName(int charSetIndex, PreparedArchiveName* name, const char* component,
                       int* lengthOut);

// The first entry of the directory record dir whose name matches: a
// subdirectory (wantDirectory) or a file. Its record pointer in the file table,
// or null.
const uint8_t* FindArchiveDirEntry(const ArchiveRecord* archive, const uint8_t* dir,
                                   const PreparedArchiveName* name, bool wantDirectory);

int EnterArchiveSubdir(ArchiveRecord* archive, const PreparedArchiveName* name);
int ChangeArchiveDir(ArchiveRecord* archive, const char* path, int restoreOnFail,
                     PreparedArchiveName* nameOut);
// The file record (inside the file table) of the file at innerPath, relative
// to the current directory; null when there is none or it names a directory.
// The current directory is the same afterwards. Callers have waited for a
// pending preload.
const uint8_t* FindArchiveFile(ArchiveRecord* archive, const char* innerPath);
int SetArchiveDir(ArchiveRecord* archive, const char* path);
// The current directory's path ("" at the root, else "\DATA\IMAGE", names as
// written). 0 when it was copied; with size 0 or too small a buffer, the size
// it needs; -1 when it cannot be made (a broken or too deep chain, a path over
// 255 bytes).
int GetArchiveDir(ArchiveRecord* archive, char* buffer, int size);
