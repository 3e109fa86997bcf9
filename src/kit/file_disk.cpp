// The kit's plain disk files: read-only, positioned by the kit itself (pread),
// with the end flag of the Windows kit: set by a read that finds not one whole
// element left, cleared by a seek. Sizes and positions are 64-bit throughout.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "kit/kit_files.h"
#include "platform/platform.h"

struct KitFileRecord {
    int fd;
    int64_t position;
    int endFlag;
};

namespace {

// The file's size now: another process may have grown or cut it.
bool CurrentSize(KitFileRecord* file, int64_t* size) {
    struct stat info;
    if (fstat(file->fd, &info) != 0) return false;
    *size = static_cast<int64_t>(info.st_size);
    return true;
}

// Reads up to bytes at position; the number read (short only at the end or on
// an error).
uint64_t ReadAt(int fd, char* buffer, uint64_t bytes, int64_t position) {
    constexpr uint64_t Chunk = 1u << 30;
    uint64_t total = 0;
    while (total < bytes) {
        uint64_t want = bytes - total < Chunk ? bytes - total : Chunk;
        ssize_t n = pread(fd, buffer + total, static_cast<size_t>(want),
                          static_cast<off_t>(position + static_cast<int64_t>(total)));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        total += static_cast<uint64_t>(n);
    }
    return total;
}

}  // namespace

KitFileRecord* KitFileOpen(const char* path, int cacheFlag, int unused, int asyncFlag) {
    (void)cacheFlag;  // the system's own cache serves; reads are synchronous
    (void)unused;
    (void)asyncFlag;
    char mapped[PATH_MAX];
    if (!path || PlatformMapPath(path, mapped, sizeof mapped) != 0) return nullptr;
    int fd;
    do {
        fd = open(mapped, O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return nullptr;
    // A folder opens on POSIX but not as a Windows file.
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return nullptr;
    }
    KitFileRecord* file = static_cast<KitFileRecord*>(std::malloc(sizeof(KitFileRecord)));
    if (!file) {
        close(fd);
        return nullptr;
    }
    file->fd = fd;
    file->position = 0;
    file->endFlag = 0;
    return file;
}

int KitFileClose(KitFileRecord* file) {
    if (!file) return -1;
    int r = close(file->fd);
    std::free(file);
    return r == 0 ? 0 : -1;
}

int64_t KitFileTell(KitFileRecord* file) {
    if (!file) return -1;
    return file->position;
}

int KitFileSeek(KitFileRecord* file, int64_t offset, int origin) {
    if (!file) return -1;
    int64_t base = 0;
    if (origin == 1) {
        base = file->position;
    } else if (origin == 2) {
        if (!CurrentSize(file, &base)) return -1;
    }
    int64_t target;
    if (__builtin_add_overflow(base, offset, &target) || target < 0) return -1;
    file->position = target;  // beyond the end is allowed, as on Windows
    file->endFlag = 0;
    return 0;
}

int KitFileRead(void* buffer, uint32_t elementSize, uint32_t count, KitFileRecord* file) {
    if (!file || elementSize == 0 || count == 0) return 0;
    if (!buffer) return 0;
    int64_t size;
    if (!CurrentSize(file, &size)) return 0;
    uint64_t left = size > file->position ? static_cast<uint64_t>(size - file->position) : 0;
    uint64_t whole = left / elementSize;
    if (whole == 0) {
        file->endFlag = 1;
        return 0;
    }
    uint64_t elements = whole < count ? whole : count;
    if (elements > static_cast<uint64_t>(INT_MAX)) elements = INT_MAX;
    uint64_t got = ReadAt(file->fd, static_cast<char*>(buffer), elements * elementSize,
                          file->position);
    // Only whole elements count and are consumed (the file may have shrunk).
    uint64_t done = got / elementSize;
    if (done == 0) {
        file->endFlag = 1;
        return 0;
    }
    file->position += static_cast<int64_t>(done * elementSize);
    return static_cast<int>(done);
}

int KitFileAtEnd(KitFileRecord* file) {
    if (!file) return -1;
    return file->endFlag ? -1 : 0;
}

int KitFileIsIdle(KitFileRecord* file) {
    (void)file;
    return 1;
}
