// The kit's plain disk files: read-only, positioned by the kit itself (pread),
// with the end flag of the Windows kit: set by a read that finds not one whole
// element left, cleared by a seek. Sizes and positions are 64-bit throughout.
//
// During a loading pass (platform_paths.h), when the data files do not
// change, small reads (a script read line by line asks for a line's worth at a
// time, then for the end) go through a window of the file read ahead, as a
// buffered stream does: while the window answers, its bytes and the size seen
// when it was filled serve reads and seeks from the end without asking the
// system. A read the window cannot answer, and one that would find the end,
// asks the file itself. Outside a pass every read and seek asks the file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "kit/kit_files.h"
#include "platform/platform.h"
#include "platform/platform_paths.h"

struct KitFileRecord {
    int fd;
    int64_t position;
    int endFlag;
    char* window;         // null until the first small read
    int64_t windowStart;  // file offset of window[0]
    int64_t windowLength; // bytes held; 0: no window
    int64_t windowSize;   // the file's size when the window was filled
    int windowPass;       // the loading pass that filled it
};

namespace {

// Reads of at most this many bytes go through the window, which holds up to
// WindowBytes of the file from the position of the read that filled it.
constexpr uint64_t WindowedReadBytes = 4096;
constexpr int64_t WindowBytes = 16384;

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

// A window filled in another pass than the one under way answers nothing.
bool WindowServes(const KitFileRecord* file) {
    return file->windowLength > 0 && file->windowPass == PlatformLoadingPass();
}

// Whole elements left from the position in a window that starts at or before it
// and reaches it: all that were asked for when the window holds them, the rest
// of the file when the window reaches the end the file had.
uint64_t WholeInWindow(const KitFileRecord* file, uint32_t elementSize, uint32_t count) {
    int64_t windowEnd = file->windowStart + file->windowLength;
    if (!WindowServes(file) || file->position < file->windowStart || file->position > windowEnd) return 0;
    uint64_t held = static_cast<uint64_t>(windowEnd - file->position);
    if (held >= uint64_t(elementSize) * count) return count;
    if (windowEnd < file->windowSize) return 0;  // more of the file lies behind the window
    return held / elementSize;
}

// Fills the window from the position: the file's size now and up to
// WindowBytes from there. False (and no window) when the system fails.
bool FillWindow(KitFileRecord* file) {
    file->windowLength = 0;
    int64_t size;
    if (!CurrentSize(file, &size)) return false;
    if (!file->window) {
        file->window = static_cast<char*>(std::malloc(WindowBytes));
        if (!file->window) return false;
    }
    int64_t left = size > file->position ? size - file->position : 0;
    uint64_t want = static_cast<uint64_t>(left < WindowBytes ? left : WindowBytes);
    uint64_t got = ReadAt(file->fd, file->window, want, file->position);
    file->windowStart = file->position;
    file->windowLength = static_cast<int64_t>(got);
    file->windowPass = PlatformLoadingPass();
    // A short read means the file was cut since its size was taken.
    file->windowSize = got < want ? file->position + static_cast<int64_t>(got) : size;
    return true;
}

// A small read answered from the window, filling it first when it cannot
// answer; the elements read (0 when none is whole: the caller then asks the
// file). The bytes behind the last whole element are not copied.
int ReadThroughWindow(char* buffer, uint32_t elementSize, uint32_t count, KitFileRecord* file) {
    uint64_t whole = WholeInWindow(file, elementSize, count);
    if (whole == 0) {
        if (!FillWindow(file)) return 0;
        whole = WholeInWindow(file, elementSize, count);
        if (whole == 0) return 0;
    }
    uint64_t bytes = whole * elementSize;
    std::memcpy(buffer, file->window + (file->position - file->windowStart), static_cast<size_t>(bytes));
    file->position += static_cast<int64_t>(bytes);
    return static_cast<int>(whole);
}

}  // namespace

KitFileRecord* KitFileOpen(const char* path, int cacheFlag, int unused, int asyncFlag) {
    (void)cacheFlag;  // the system's own cache serves; reads are synchronous
    (void)unused;
    (void)asyncFlag;
    char mapped[PATH_MAX];
    int found = 0;
    // A failed open leaves why in errno, as open does, so that a loader can
    // tell a missing file from one it may not read. During a loading pass the
    // walk has just found that a name is not there (each archive candidate of
    // a path that has none is such a name).
    if (!path || PlatformMapPathFound(path, mapped, sizeof mapped, &found) != 0 ||
        (!found && PlatformLoadingPass() != 0)) {
        errno = ENOENT;
        return nullptr;
    }
    // Without waiting: a pipe opened for reading would wait for a writer
    // forever. Reads of a regular file never wait, so the flag stays.
    int fd;
    do {
        fd = open(mapped, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return nullptr;
    // A folder opens on POSIX but not as a Windows file, nor does anything
    // else that is no regular file (a device, a pipe): each says which it is.
    struct stat info;
    int refused = 0;
    if (fstat(fd, &info) != 0) {
        refused = errno;
    } else if (S_ISDIR(info.st_mode)) {
        refused = EISDIR;
    } else if (!S_ISREG(info.st_mode)) {
        refused = KitNotRegularFileError;
    }
    if (refused != 0) {
        close(fd);
        errno = refused;
        return nullptr;
    }
    KitFileRecord* file = static_cast<KitFileRecord*>(std::malloc(sizeof(KitFileRecord)));
    if (!file) {
        close(fd);
        errno = ENOMEM;
        return nullptr;
    }
    file->fd = fd;
    file->position = 0;
    file->endFlag = 0;
    file->window = nullptr;
    file->windowStart = 0;
    file->windowLength = 0;
    file->windowSize = 0;
    file->windowPass = 0;
    return file;
}

int KitFileClose(KitFileRecord* file) {
    if (!file) return -1;
    int r = close(file->fd);
    std::free(file->window);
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
        if (WindowServes(file)) {
            base = file->windowSize;
        } else if (!CurrentSize(file, &base)) {
            return -1;
        }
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
    uint64_t wanted = uint64_t(elementSize) * count;  // both below 2^32: no overflow
    if (wanted <= WindowedReadBytes && PlatformLoadingPass() != 0) {
        int done = ReadThroughWindow(static_cast<char*>(buffer), elementSize, count, file);
        if (done > 0) return done;
        // Nothing whole in the window: the file itself decides about the end.
    }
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
