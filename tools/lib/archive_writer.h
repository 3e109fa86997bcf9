// Our archive writer: packs named files into an archive of version 0 to 4,
// scrambled with a key text (or the fallback key), packing each file as a
// compressed block where that makes it smaller (versions 2 to 4).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ArchiveInputFile {
    // Path inside the archive, components split by '/' or '\'; a name ending
    // in a separator makes a folder, possibly empty (its bytes are ignored).
    std::string name;
    std::vector<uint8_t> bytes;
    uint64_t writeTime = 0;   // FILETIME
    uint64_t createTime = 0;  // FILETIME; 0: the same as writeTime
};

struct ArchiveWriterOptions {
    int version = 4;
    // The key text (first 12 bytes used); null: the filler key, as the reader
    // derives it without a key text.
    const char* keyText = nullptr;
    bool useFallbackKey = false;  // scramble with the fallback key instead
    uint32_t codePage = 932;      // version 4 only
    bool pack = true;             // versions 2 to 4: compress where smaller
    // What a directory without entries holds as firstEntryOffset (never read).
    uint32_t emptyDirFirstEntry = 0xFFFFFFFFu;
    // Let a file and a folder share a name, as the format allows (a lookup
    // tells them apart by the directory bit); no folder on disk can give
    // that, so it is refused unless asked for. Entries of one name stand in
    // the order the files first name them.
    bool fileBesideFolder = false;
};

// Where the writer put things, for tests that damage an archive on purpose.
struct ArchiveLayout {
    uint32_t headerSize = 0;
    uint32_t dataAreaOffset = 0;
    uint32_t tablesOffset = 0;
    uint32_t tablesSize = 0;
    uint32_t fileTableOffset = 0;
    uint32_t dirTableOffset = 0;
    uint32_t fileRecordSize = 0;
    uint32_t fileRecordCount = 0;
    uint32_t dirRecordCount = 0;
};

// Builds the archive's plain (unscrambled) bytes. 0, or -1 on a bad name (an
// empty component, two files or two folders of one name, or a file and a
// folder of one name without fileBesideFolder), a version above 4, or an
// archive that would reach 2 GiB.
int BuildArchiveImage(const std::vector<ArchiveInputFile>& files, const ArchiveWriterOptions& options,
                      std::vector<uint8_t>* image, ArchiveLayout* layout = nullptr);

// Scrambles (or unscrambles) plain archive bytes with the options' key.
void ScrambleArchiveImage(std::vector<uint8_t>* image, const ArchiveWriterOptions& options);

// BuildArchiveImage then ScrambleArchiveImage.
int WriteArchiveImage(const std::vector<ArchiveInputFile>& files, const ArchiveWriterOptions& options,
                      std::vector<uint8_t>* image, ArchiveLayout* layout = nullptr);

// Packs every file below folder (names relative to it, '/'-separated) into the
// archive file at outPath. 0, or -1 with a reason in *error.
int PackFolderToArchive(const std::string& folder, const std::string& outPath,
                        const ArchiveWriterOptions& options, std::string* error);

// Writes bytes to a file. 0, or -1.
int WriteBytesToFile(const std::string& path, const std::vector<uint8_t>& bytes);
