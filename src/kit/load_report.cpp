#include "kit/load_report.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "kit/kit.h"
#include "kit/kit_files.h"
#include "platform/platform.h"
#include "platform/platform_paths.h"

namespace {
int ReportOn = 0;

// Files already named since the report was switched on: a picture that two
// loaders share is named once. Kept as hashes in a fixed table; a full table
// names the rest again rather than miss one.
constexpr int NamedLimit = 256;
uint64_t Named[NamedLimit];
int NamedCount = 0;

uint64_t PathHash(const char* path) {
    uint64_t h = 14695981039346656037ull;
    for (const char* p = path; *p; ++p) h = (h ^ static_cast<unsigned char>(*p)) * 1099511628211ull;
    return h;
}

// Whether the path was named already in that kind of line; remembers it if
// not.
bool NamedBefore(char kind, const char* path) {
    const uint64_t h = PathHash(path) ^ static_cast<unsigned char>(kind);
    for (int i = 0; i < NamedCount; ++i)
        if (Named[i] == h) return true;
    if (NamedCount < NamedLimit) Named[NamedCount++] = h;
    return false;
}
}  // namespace

int EnableLoadFailureReport(int enable) {
    ReportOn = enable != 0;
    NamedCount = 0;
    return 0;
}

const char* KitOpenFailureReason(int error) {
    if (error == ENOENT || error == ENOTDIR || error == 0) return "not found";
    if (error == EILSEQ) return "damaged";
    if (error == KitNotRegularFileError) return "not a regular file";
    return std::strerror(error);
}

void KitReportLoadFailure(const char* path, const char* why) {
    if (!ReportOn) return;
    if (!path) path = "(no path)";
    if (NamedBefore('L', path)) return;
    std::fprintf(stderr, "cannot load %s: %s\n", path, why ? why : "failed");
    std::fflush(stderr);
}

void KitReportUnusableArchive(const char* path, const char* why) {
    // The lookup tries a refused archive again for every file below it: its
    // path is mapped for the first of them only.
    if (!ReportOn || !path || NamedBefore('A', path)) return;
    // The archive as the player finds it: the file on disk, below the working
    // directory (the game's folder) when it lies there.
    char shown[PATH_MAX];
    char cwd[PATH_MAX];
    const char* name = path;
    if (PlatformMapPath(path, shown, sizeof shown) == 0) {
        name = shown;
        const size_t n = PlatformWorkingDirectory(cwd, sizeof cwd) ? std::strlen(cwd) : 0;
        if (n > 0 && std::strncmp(shown, cwd, n) == 0 && shown[n] == '/' && shown[n + 1] != 0) name = shown + n + 1;
    }
    std::fprintf(stderr, "cannot use %s: %s\n", name, why ? why : "damaged");
    std::fflush(stderr);
}
