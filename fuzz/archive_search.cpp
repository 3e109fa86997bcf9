// Fuzzes searches and whole-file reads over an archive built from the input:
// a choice byte, then an archive's plain bytes (scrambled here, so that
// mutations reach its structure). The archive is opened in memory, and on disk
// or preloaded as the choice byte says. Every directory the searches report is
// searched in turn and every file they report is located and read whole, with
// patterns that exercise the wildcard rules. Nothing may crash or overrun, a
// located range must lie inside the image, and the image must come back byte
// for byte when the record is closed.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "archive/archive_find.h"
#include "archive/archive_key.h"
#include "archive/archive_memory.h"
#include "archive/archive_record.h"

namespace {

const char* const FuzzKey = "fuzz";
constexpr int MostDirectories = 16;
constexpr int MostFiles = 64;

const char* const Patterns[] = {"*", "*.*", "?", "??", "*A*", "\x83\x40*", "*\x83", "?\x83\x40", "A*"};

std::string TempPath() {
    static std::string path;
    if (path.empty()) {
        const char* dir = std::getenv("TMPDIR");
        path = std::string(dir ? dir : "/tmp") + "/vantrel_fuzz_search_" + std::to_string(getpid()) + ".arc";
    }
    return path;
}

// Lists the directory with the pattern, twice (with and without a record, as
// the kit counts before it lists); the two must agree. Collects the paths of
// the directories and files reported.
void Search(ArchiveRecord* archive, const std::string& dir, const char* pattern,
            std::vector<std::string>* dirs, std::vector<std::string>* files) {
    std::string full = dir.empty() ? pattern : dir + "\\" + pattern;
    FileFindData found;
    size_t listed = 0;
    intptr_t s = FindFirstInArchive(archive, full.c_str(), &found);
    if (s != -1) {
        do {
            listed++;
            if (strnlen(found.name, sizeof found.name) >= sizeof found.name) std::abort();
            std::string name = found.name;
            if (name == "." || name == "..") continue;
            std::string path = dir.empty() ? name : dir + "\\" + name;
            if (found.isDirectory) {
                if (dirs->size() < MostDirectories) dirs->push_back(path);
            } else if (files->size() < MostFiles) {
                files->push_back(path);
            }
        } while (FindNextInArchive(s, &found) == 0);
        if (FindNextInArchive(s, &found) != -1) std::abort();
        FindCloseInArchive(s);
    }
    size_t counted = 0;
    s = FindFirstInArchive(archive, full.c_str(), nullptr);
    if (s != -1) {
        do counted++;
        while (FindNextInArchive(s, nullptr) == 0);
        FindCloseInArchive(s);
    }
    if (counted != listed) std::abort();
}

void Explore(ArchiveRecord* archive, uint8_t choice) {
    std::vector<std::string> dirs{""};
    std::vector<std::string> files;
    const char* extra = Patterns[choice % (sizeof Patterns / sizeof *Patterns)];
    for (size_t d = 0; d < dirs.size(); d++) {
        std::string dir = dirs[d];
        Search(archive, dir, "*", &dirs, &files);
        std::vector<std::string> ignored;
        Search(archive, dir, extra, &ignored, &ignored);
    }
    Search(archive, "..", "*", &dirs, &files);
    for (const std::string& path : files) {
        uint32_t offset = 0;
        uint32_t size = 0;
        if (LocateArchiveFileData(archive, path.c_str(), &offset, &size) == 0 && archive->inMemory == 1 &&
            static_cast<uint64_t>(offset) > static_cast<uint64_t>(archive->imageSize)) {
            std::abort();
        }
        int needed = ReadArchiveFileWhole(archive, path.c_str(), nullptr, 0);
        if (needed <= 0 || needed > (1 << 24)) continue;
        std::vector<uint8_t> buffer(static_cast<size_t>(needed));
        ReadArchiveFileWhole(archive, path.c_str(), buffer.data(), static_cast<uint32_t>(needed));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t choice = data[0];
    std::vector<uint8_t> image(data + 1, data + size);
    uint8_t key[ArchiveKeySize];
    DeriveArchiveKey(FuzzKey, key);
    ApplyArchiveKey(image.data(), image.size(), 0, key);
    const std::vector<uint8_t> stored = image;

    ArchiveRecord record = {};
    if (OpenArchiveInMemory(&record, image.data(), static_cast<int64_t>(image.size()), FuzzKey) == 0) {
        Explore(&record, choice);
        CloseArchiveRecord(&record);
    }
    if (image != stored) std::abort();

    // On disk, or preloaded (read whole into a buffer of its own).
    if (choice & 0xC0) {
        FILE* f = std::fopen(TempPath().c_str(), "wb");
        if (!f) return 0;
        if (!stored.empty()) std::fwrite(stored.data(), 1, stored.size(), f);
        std::fclose(f);
        ArchiveRecord other = {};
        int opened = (choice & 0x80) ? OpenArchiveOnDisk(&other, TempPath().c_str(), FuzzKey)
                                     : OpenArchivePreloaded(&other, TempPath().c_str(), FuzzKey, choice & 1);
        if (opened == 0) {
            Explore(&other, choice);
            CloseArchiveRecord(&other);
        }
    }
    return 0;
}
