// Reads an open archive whole: walks its directory tree from the root through
// the checked table reads (with a visited set, so a damaged archive whose
// records loop cannot make it run forever) and reads every file's content.
// For tests, the fuzz target and tools; the game reads through the file slots.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/archive_record.h"

struct ArchiveListedFile {
    std::string path;  // names as written, '/'-separated
    bool isDirectory = false;
    uint32_t originalSize = 0;
    bool packed = false;
    std::vector<uint8_t> bytes;  // files only
};

// 0 with every entry listed (and read when readContents), or -1 at the first
// damage found: a record, name or range outside its bounds, a directory reached
// twice, a parent chain that does not end at the root, or a damaged block.
int ListArchive(ArchiveRecord* archive, bool readContents, std::vector<ArchiveListedFile>* out);

// A file's stored bytes, unscrambled, and its content (decompressed when
// packed). 0, or -1.
int ReadArchiveFileContent(ArchiveRecord* archive, const ArchiveFileRecord* file,
                           std::vector<uint8_t>* content);
