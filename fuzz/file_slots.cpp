// Fuzzes the file slots over a fuzzed archive: the input is a plain archive
// image, scrambled with the filler key and written as data.arc, and a fixed set
// of paths below data\ is opened, read in pieces, sought and read to the end
// (directly, deferred, and through the kit's line reader). A damaged archive
// must give failed opens or short files, never a crash, an overrun, a read
// count above the request, or a reference or handle left behind.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "archive/archive_paths.h"
#include "archive/archive_slots.h"
#include "archive/archive_table.h"
#include "kit/kit.h"
#include "lib/archive_writer.h"

namespace {

const std::string& Folder() {
    static std::string folder;
    if (folder.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp ? tmp : "/tmp") + "/vantrel_fuzz_slots_XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back(0);
        if (!mkdtemp(buffer.data())) std::abort();
        folder = buffer.data();
        InstallArchiveFileLayer();
        SetArchiveKeyText(nullptr);
        // As the file is spelt: opening it needs no case-insensitive folder scan.
        SetArchiveFileExtension("arc");
    }
    return folder;
}

const char* const Names[] = {"ten.bin", "dir/long.txt", "DIR\\runs.bin", "empty.bin", "script.txt",
                             "dir\\sub\\x.bin", "missing", "dir"};

void Exercise(int handle, const uint8_t* data, size_t size) {
    static uint8_t buffer[70000];
    size_t step = 0;
    auto next = [&]() -> uint32_t { return size ? data[step++ % size] : 7; };
    for (int k = 0; k < 8; k++) {
        uint32_t element = next() % 9;
        uint32_t count = next() * 37 % 4000;
        int got = ArchiveLayerRead(buffer, element, count, handle);
        if (got < 0 || (element != 0 && static_cast<uint64_t>(got) * element > sizeof buffer)) std::abort();
        if (element != 0 && static_cast<uint32_t>(got) > count) std::abort();
        if (element == 0 && got != 0) std::abort();
        ArchiveLayerAtEnd(handle);
        ArchiveLayerIsReady(handle);
        int64_t offset = static_cast<int64_t>(next()) - 128;
        if (k == 3) offset = 0x7FFFFFFFFFFFFFFFll;
        if (k == 5) offset = -0x100000000ll;
        ArchiveLayerSeek(handle, offset, static_cast<int>(next() % 4));
        if (ArchiveLayerTell(handle) < 0) std::abort();
    }
    ArchiveLayerSeek(handle, 0, 0);
    while (ArchiveLayerRead(buffer, 1, 4096, handle) > 0) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& folder = Folder();
    std::vector<uint8_t> image(data, data + size);
    ScrambleArchiveImage(&image, ArchiveWriterOptions());
    if (WriteBytesToFile(folder + "/data.arc", image) != 0) return 0;

    int async = 0;
    for (const char* name : Names) {
        std::string path = folder + "/data/" + name;
        int handle = ArchiveLayerOpen(path.c_str(), 0, 1, async);
        async ^= 1;
        if (handle != 0) {
            Exercise(handle, data, size);
            if (ArchiveLayerClose(handle) != 0) std::abort();
        }
        static uint8_t whole[70000];
        LoadWholeFile(path.c_str(), whole, sizeof whole);
    }
    int lines = FileRead_openPath((folder + "/data/script.txt").c_str(), 0);
    if (lines != 0) {
        char line[64];
        for (int k = 0; k < 10000 && FileRead_readLine(line, sizeof line, lines) >= 0; k++) {
        }
        FileRead_atEnd(lines);
        FileRead_closeHandle(lines);
    }

    // Every open was closed, and with it every reference given back.
    if (OpenFileCount != 0) std::abort();
    EnterArchiveLayerLock();
    for (int i = 0; i < OpenArchiveLimit; i++) {
        if (OpenArchiveTable[i] && OpenArchiveTable[i]->refCount != 0) std::abort();
    }
    ReleaseUnusedArchives();
    LeaveArchiveLayerLock();
    CachedPrefixLength = 0;
    return 0;
}
