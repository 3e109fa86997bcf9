// The ranking file's operations on POSIX. A Windows file opened without sharing
// cannot be opened a second time; an exclusive flock gives the same between
// copies of the program. Every system result is checked, and short reads and
// writes are continued until done or failed.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "platform/posix_calls.h"

namespace {

bool MapOrFail(const char* path, char* out, int size) {
    return PlatformMapPath(path, out, size) == 0;
}

}  // namespace

PlatformFile PosixFileOpen(const char* path, int mode) {
    char mapped[PATH_MAX];
    if (!MapOrFail(path, mapped, sizeof mapped)) return PlatformInvalidFile;
    int flags = O_CLOEXEC | (mode == PlatformOpenCreateWrite ? (O_WRONLY | O_CREAT) : O_RDONLY);
    if (mode != PlatformOpenRead && mode != PlatformOpenCreateWrite) return PlatformInvalidFile;
    int fd;
    do {
        fd = open(mapped, flags, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return PlatformInvalidFile;

    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return PlatformInvalidFile;
    }
    // Emptied only once the lock is held, so a copy that holds the file open
    // never sees it emptied under it.
    if (mode == PlatformOpenCreateWrite && ftruncate(fd, 0) != 0) {
        close(fd);
        return PlatformInvalidFile;
    }
    return fd;
}

int PosixFileRead(PlatformFile file, void* buffer, uint32_t size, uint32_t* done) {
    uint32_t total = 0;
    if (done) *done = 0;
    if (file < 0 || (!buffer && size > 0)) return 0;
    while (total < size) {
        ssize_t n = read(static_cast<int>(file), static_cast<char*>(buffer) + total, size - total);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (done) *done = total;
            return 0;
        }
        if (n == 0) break;  // end of file: a short count, not a failure
        total += static_cast<uint32_t>(n);
    }
    if (done) *done = total;
    return 1;
}

int PosixFileWrite(PlatformFile file, const void* buffer, uint32_t size, uint32_t* done) {
    uint32_t total = 0;
    if (done) *done = 0;
    if (file < 0 || (!buffer && size > 0)) return 0;
    while (total < size) {
        ssize_t n = write(static_cast<int>(file), static_cast<const char*>(buffer) + total,
                          size - total);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (done) *done = total;
            return 0;
        }
        if (n == 0) {  // no progress: a full device that does not say so
            if (done) *done = total;
            return 0;
        }
        total += static_cast<uint32_t>(n);
    }
    if (done) *done = total;
    return 1;
}

int PosixFileFlush(PlatformFile file) {
    if (file < 0) return 0;
    int r;
    do {
        r = fsync(static_cast<int>(file));
    } while (r != 0 && errno == EINTR);
    return r == 0;
}

int PosixFileSize(PlatformFile file, int64_t* size) {
    if (file < 0 || !size) return 0;
    struct stat info;
    if (fstat(static_cast<int>(file), &info) != 0) return 0;
    *size = static_cast<int64_t>(info.st_size);
    return 1;
}

int PosixFileClose(PlatformFile file) {
    if (file < 0) return 0;
    // close() must not be retried on EINTR on Linux: the descriptor is gone.
    return close(static_cast<int>(file)) == 0;
}

int PosixFileRename(const char* from, const char* to) {
    char mappedFrom[PATH_MAX];
    char mappedTo[PATH_MAX];
    if (!MapOrFail(from, mappedFrom, sizeof mappedFrom) || !MapOrFail(to, mappedTo, sizeof mappedTo))
        return 0;
    // A player who made the file read-only meant it not to change. rename(2)
    // would replace it, or move it away for another file to take its place,
    // all the same (only the folder's rights count), so the write bits of both
    // files are honoured here, as Windows refuses to replace a read-only file.
    struct stat source;
    struct stat target;
    const mode_t writable = S_IWUSR | S_IWGRP | S_IWOTH;
    if ((stat(mappedFrom, &source) == 0 && (source.st_mode & writable) == 0) ||
        (stat(mappedTo, &target) == 0 && (target.st_mode & writable) == 0)) {
        errno = EACCES;
        return 0;
    }
    if (rename(mappedFrom, mappedTo) != 0) return 0;
    // The new name is durable only once its folder is on disk too.
    char folder[PATH_MAX];
    std::strcpy(folder, mappedTo);
    char* slash = std::strrchr(folder, '/');
    if (!slash) return 0;  // mapped paths are absolute
    if (slash == folder) slash[1] = 0; else *slash = 0;
    int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return 0;
    int r;
    do {
        r = fsync(fd);
    } while (r != 0 && errno == EINTR);
    int closed = close(fd);
    return r == 0 && closed == 0;
}

int PosixFileRemove(const char* path) {
    char mapped[PATH_MAX];
    if (!MapOrFail(path, mapped, sizeof mapped)) return 0;
    return unlink(mapped) == 0;
}

int PosixFileExists(const char* path) {
    char mapped[PATH_MAX];
    if (!MapOrFail(path, mapped, sizeof mapped)) return 0;
    struct stat info;
    return stat(mapped, &info) == 0;
}
