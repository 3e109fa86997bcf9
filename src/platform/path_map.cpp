// Maps the game's paths (Windows form "Z:\dir\file", or relative with '\' or
// '/') onto the POSIX file system. The game and the archive reader upper-case
// names and use '\', while the files on disk keep their own case, so each
// folder component is matched exactly first and then ignoring the case of a-z.
// "." and ".." are resolved by name, as Windows resolves them, not through
// symbolic links.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <cstring>

#include "platform/platform.h"
#include "platform/platform_paths.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringAsciiCase(const char* a, const char* b, size_t bLength) {
    for (size_t i = 0; i < bLength; ++i) {
        if (a[i] == 0 || AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    }
    return a[bLength] == 0;
}

// The working path being built: always absolute, no trailing '/' except for "/".
struct PathBuilder {
    char text[PATH_MAX];
    size_t length;
    bool overflow;
};

void DropLastComponent(PathBuilder& p) {
    if (p.length <= 1) return;  // ".." at the root stays at the root
    size_t cut = p.length;
    while (cut > 0 && p.text[cut - 1] != '/') --cut;
    p.length = cut > 1 ? cut - 1 : 1;
    p.text[p.length] = 0;
}

void AppendComponent(PathBuilder& p, const char* name, size_t nameLength) {
    size_t needed = p.length + (p.length > 1 ? 1 : 0) + nameLength;
    if (needed + 1 > sizeof p.text) {
        p.overflow = true;
        return;
    }
    if (p.length > 1) p.text[p.length++] = '/';
    std::memcpy(p.text + p.length, name, nameLength);
    p.length += nameLength;
    p.text[p.length] = 0;
}

// Appends the entry of the current folder that the component names: the exact
// name when it exists, else the first (by byte order, so the choice does not
// depend on the directory's order) that differs only in the case of a-z, else
// the component as given (a file yet to be created).
void AppendMatchingEntry(PathBuilder& p, const char* component, size_t length) {
    size_t before = p.length;
    AppendComponent(p, component, length);
    if (p.overflow) return;
    struct stat info;
    if (lstat(p.text, &info) == 0) return;

    p.length = before;
    p.text[p.length] = 0;
    char best[NAME_MAX + 1];
    best[0] = 0;
    // The folder is read in pieces into a buffer of our own rather than with
    // opendir, which takes its buffer from the heap: the game looks for a
    // missing ranking.dat this way at the start of every game.
    int dir = open(p.text, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        alignas(8) char entries[4096];
        long got;
        while ((got = syscall(SYS_getdents64, dir, entries, sizeof entries)) > 0) {
            for (long at = 0; at < got;) {
                // struct linux_dirent64: inode, offset, record length, type, name.
                unsigned short recordLength;
                std::memcpy(&recordLength, entries + at + 16, sizeof recordLength);
                const char* name = entries + at + 19;
                at += recordLength;
                if (recordLength == 0) break;
                if (!SameIgnoringAsciiCase(name, component, length)) continue;
                if (best[0] == 0 || std::strcmp(name, best) < 0) {
                    std::strncpy(best, name, sizeof best - 1);
                    best[sizeof best - 1] = 0;
                }
            }
        }
        close(dir);
    }
    if (best[0] != 0) {
        AppendComponent(p, best, std::strlen(best));
    } else {
        AppendComponent(p, component, length);
    }
}

}  // namespace

int PlatformMapPath(const char* path, char* out, int size) {
    if (!path || !out || size <= 0) return -1;
    out[0] = 0;
    if (path[0] == 0) return -1;

    static thread_local PathBuilder p;
    p.length = 0;
    p.overflow = false;
    const char* rest = path;

    bool hasDrive = path[0] != 0 && path[1] == ':';
    if (hasDrive) {
        // One drive only: any other letter names nothing.
        if (AsciiLower(path[0]) != AsciiLower(PlatformDriveLetter)) return -1;
        rest = path + 2;
    }
    if (IsSeparator(rest[0])) {
        // "\\server\share" names another machine, which this system has not.
        if (!hasDrive && IsSeparator(rest[1])) return -1;
        p.text[0] = '/';
        p.text[1] = 0;
        p.length = 1;
    } else {
        // Relative, also "Z:name", which Windows resolves against the drive's
        // current directory: the working directory here.
        if (!getcwd(p.text, sizeof p.text)) return -1;
        p.length = std::strlen(p.text);
    }

    while (*rest) {
        while (IsSeparator(*rest)) ++rest;
        if (!*rest) break;
        const char* start = rest;
        while (*rest && !IsSeparator(*rest)) ++rest;
        size_t length = static_cast<size_t>(rest - start);
        if (length == 1 && start[0] == '.') continue;
        if (length == 2 && start[0] == '.' && start[1] == '.') {
            DropLastComponent(p);
            continue;
        }
        AppendMatchingEntry(p, start, length);
        if (p.overflow) return -1;
    }

    if (p.length + 1 > static_cast<size_t>(size)) return -1;
    std::memcpy(out, p.text, p.length + 1);
    return 0;
}

int PlatformPosixToWindowsPath(const char* posix, char* out, int size) {
    if (!posix || posix[0] != '/' || !out || size <= 0) {
        if (out && size > 0) out[0] = 0;
        return 0;
    }
    size_t length = std::strlen(posix);
    // Drop trailing '/' (a folder) but keep the root's.
    while (length > 1 && posix[length - 1] == '/') --length;
    // "Z:" plus the path; the root becomes "Z:\".
    size_t needed = 2 + length;
    if (needed + 1 > static_cast<size_t>(size)) {
        out[0] = 0;
        return needed + 1 > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(needed + 1);
    }
    out[0] = PlatformDriveLetter;
    out[1] = ':';
    for (size_t i = 0; i < length; ++i) out[2 + i] = posix[i] == '/' ? '\\' : posix[i];
    out[needed] = 0;
    return static_cast<int>(needed);
}
