// Wildcard searches: the three search slots of the file layer, which list a
// directory inside an archive as a folder listing would ("." and ".." first)
// when an archive stands in for a folder of the pattern's path, and hand the
// search to the kit's disk search otherwise.
#pragma once

#include <cstdint>

#include "archive/archive_record.h"
#include "kit/kit_files.h"

constexpr int FindPatternSize = 260;

// A search inside one archive.
struct ArchiveFindState {
    ArchiveRecord* archive;
    char pattern[FindPatternSize];  // the file-name part, upper-case, in the archive's code page
    const uint8_t* dir;             // the directory record searched, fixed at the start
    int64_t nextIndex;              // the entry at which the next step starts testing
};

// One search of the slots; the kit holds its address as the search handle.
struct LayerFindHandle {
    int inArchive;
    int archiveIndex;            // inArchive 1: the archive table entry searched
    ArchiveFindState* state;     // inArchive 1
    intptr_t diskSearch;         // inArchive 0: the kit's search handle
};

// The slots. Find first gives a handle positioned after the first match (whose
// data went to out, when out is not null) or -1; find next gives 0 or -1 when
// no match is left; find close gives 0 (-1 for the handles -1 and 0, which no
// search has).
intptr_t ArchiveLayerFindFirst(const char* pattern, FileFindData* out);
int ArchiveLayerFindNext(intptr_t handle, FileFindData* out);
int ArchiveLayerFindClose(intptr_t handle);

// A search inside an open archive. innerPattern is a path inside it (UTF-8,
// as the lookup hands it over) whose last component may hold '*' and '?'.
// The state's address, positioned after the first match, or -1.
intptr_t FindFirstInArchive(ArchiveRecord* archive, const char* innerPattern, FileFindData* out);
int FindNextInArchive(intptr_t state, FileFindData* out);  // 0, or -1
int FindCloseInArchive(intptr_t state);                     // frees it; 0
// The first entry from nextIndex on that matches and can be reported: sets
// nextIndex to it and fills out. 0, or -1 when none is left.
// An entry whose record or name lies outside the tables block, or whose name
// as written has no form on this system within 259 bytes, is passed over (as
// much when out is null, so counting and listing agree).
int StepArchiveFind(ArchiveFindState* state, FileFindData* out);
