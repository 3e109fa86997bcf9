// Helpers of the archive tests: temporary folders, fixture archives built with
// our writer, byte patterns, and a way to put the archive table back to empty.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "archive/archive_table.h"
#include "lib/archive_writer.h"

// A fresh folder under the system's temporary folder, removed at the end.
struct TempFolder {
    std::string path;
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vantrel_arcXXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back(0);
        char* made = mkdtemp(buffer.data());
        path = made ? made : "";
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    std::string File(const std::string& name) const { return path + "/" + name; }
};

inline std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> out(n);
    for (auto& b : out) b = static_cast<uint8_t>(rng());
    return out;
}

// Words from a small vocabulary with spaces and line ends: compresses like text.
inline std::vector<uint8_t> TextLikeBytes(size_t n, uint32_t seed) {
    static const char* words[] = {"the", "ball", "tree", "rotate", "left", "right", "colour",
                                  "falls", "score", "points", "level", "of", "and", "a",
                                  "next", "click", "key", "node", "puzzle", "Vantrel"};
    std::mt19937 rng(seed);
    std::vector<uint8_t> out;
    out.reserve(n + 16);
    while (out.size() < n) {
        const char* w = words[rng() % 20];
        while (*w) out.push_back(static_cast<uint8_t>(*w++));
        out.push_back(rng() % 9 == 0 ? '\n' : ' ');
    }
    out.resize(n);
    return out;
}

// Closes and drops every entry of the archive table, referenced or not.
inline void EmptyArchiveTable() {
    for (int i = 0; i < OpenArchiveLimit; i++) {
        if (OpenArchiveTable[i]) OpenArchiveTable[i]->refCount = 0;
    }
    ReleaseUnusedArchives();
}

// The usual fixture: a few files across folders, one of them compressible.
inline std::vector<ArchiveInputFile> SampleFiles() {
    std::vector<ArchiveInputFile> files;
    files.push_back({"readme.txt", TextLikeBytes(3000, 1), 0x01D0000000000000ull});
    files.push_back({"image/balls.png", RandomBytes(777, 2), 0});
    files.push_back({"image/title.png", RandomBytes(10, 3), 0});
    files.push_back({"se/drop.wav", std::vector<uint8_t>(5000, 0x80), 0});
    files.push_back({"empty.bin", {}, 0});
    files.push_back({"image/deep/er/note.txt", TextLikeBytes(400, 4), 0});
    return files;
}
