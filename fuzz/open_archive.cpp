// Fuzzes the opening of an archive from bytes: the bytes are opened in memory
// and through the disk path (a temporary file), its tables are walked and every
// file is read. A damaged archive must be no archive or list with a failure,
// never crash or overrun; an image that opens in memory is given back byte for
// byte when the record is closed.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "archive/archive_record.h"
#include "lib/archive_listing.h"

namespace {

const char* const FuzzKey = "fuzz";

std::string TempPath() {
    static std::string path;
    if (path.empty()) {
        const char* dir = std::getenv("TMPDIR");
        path = std::string(dir ? dir : "/tmp") + "/vantrel_fuzz_" + std::to_string(getpid()) + ".arc";
    }
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> image(data, data + size);
    ArchiveRecord record = {};
    if (OpenArchiveInMemory(&record, image.data(), static_cast<int64_t>(image.size()), FuzzKey) == 0) {
        std::vector<ArchiveListedFile> listed;
        ListArchive(&record, true, &listed);
        CloseArchiveRecord(&record);
        if (std::memcmp(image.data(), data, size) != 0) std::abort();
    } else if (size && std::memcmp(image.data(), data, size) != 0) {
        std::abort();  // a refused image is left untouched
    }

    FILE* f = std::fopen(TempPath().c_str(), "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    ArchiveRecord disk = {};
    if (OpenArchiveOnDisk(&disk, TempPath().c_str(), FuzzKey) == 0) {
        std::vector<ArchiveListedFile> listed;
        ListArchive(&disk, true, &listed);
        CloseArchiveRecord(&disk);
    }
    return 0;
}
