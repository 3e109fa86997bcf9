// Maps the game's paths (Windows form "Z:\dir\file", or relative with '\' or
// '/') onto the POSIX file system. The game and the archive reader upper-case
// names and use '\', while the files on disk keep their own case, so each
// folder component is matched exactly first and then ignoring the case of a-z.
// "." and ".." are resolved by name, as Windows resolves them, not through
// symbolic links.
//
// Within a loading pass the same folders are walked for every file: each
// archive candidate of a path, then the file itself, and a step that misses
// costs a look through a whole folder. During a pass (on the thread that began
// it) what each step found is kept and reused; outside a pass nothing is kept,
// so a file that appears, goes or is renamed between passes is always seen as
// it is.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <pthread.h>

#include <atomic>
#include <climits>
#include <cstdint>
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
bool AppendEntryFromDisk(PathBuilder& p, const char* component, size_t length) {
    size_t before = p.length;
    AppendComponent(p, component, length);
    if (p.overflow) return false;
    struct stat info;
    if (lstat(p.text, &info) == 0) return true;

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
        return true;
    }
    AppendComponent(p, component, length);
    return false;
}

// The steps kept during a pass: the folder and the component asked for, and
// the name the step appended. A full table keeps no more (the steps are
// then taken from disk as usual).
constexpr int HeldStepLimit = 512;
constexpr int HeldTextBytes = 65536;

struct HeldStep {
    uint32_t hash;
    int at;            // folder, '/', component, then the name found
    int askedLength;   // folder, '/' and component
    int foundLength;
    bool onDisk;       // the name is an entry of the folder (else: as given)
};

struct HeldSteps {
    std::atomic<int> pass{0};  // the pass under way, 0: none
    std::atomic<pthread_t> owner{};
    int lastPass = 0;
    char workingDirectory[PATH_MAX];  // "": not kept yet
    int count = 0;
    int used = 0;
    HeldStep steps[HeldStepLimit];
    char text[HeldTextBytes];
};

HeldSteps Held;


uint32_t StepHash(const char* folder, size_t folderLength, const char* component, size_t length) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < folderLength; ++i) h = (h ^ static_cast<unsigned char>(folder[i])) * 16777619u;
    h = (h ^ '/') * 16777619u;
    for (size_t i = 0; i < length; ++i) h = (h ^ static_cast<unsigned char>(component[i])) * 16777619u;
    return h;
}

const HeldStep* FindHeldStep(uint32_t hash, const char* folder, size_t folderLength, const char* component,
                             size_t length) {
    size_t askedLength = folderLength + 1 + length;
    for (int i = 0; i < Held.count; ++i) {
        const HeldStep& step = Held.steps[i];
        if (step.hash != hash || static_cast<size_t>(step.askedLength) != askedLength) continue;
        const char* asked = Held.text + step.at;
        if (std::memcmp(asked, folder, folderLength) == 0 && std::memcmp(asked + folderLength + 1, component, length) == 0)
            return &step;
    }
    return nullptr;
}

void KeepStep(uint32_t hash, const char* folder, size_t folderLength, const char* component, size_t length,
              const char* found, size_t foundLength, bool onDisk) {
    size_t bytes = folderLength + 1 + length + foundLength;
    if (Held.count >= HeldStepLimit || bytes > static_cast<size_t>(HeldTextBytes - Held.used)) return;
    char* at = Held.text + Held.used;
    std::memcpy(at, folder, folderLength);
    at[folderLength] = '/';
    std::memcpy(at + folderLength + 1, component, length);
    std::memcpy(at + folderLength + 1 + length, found, foundLength);
    Held.steps[Held.count++] = HeldStep{hash, Held.used, static_cast<int>(folderLength + 1 + length),
                                        static_cast<int>(foundLength), onDisk};
    Held.used += static_cast<int>(bytes);
}

// One step of the walk: from the kept steps when they answer, else from disk
// (and kept, during a pass). Whether the name is an entry of the folder.
bool AppendMatchingEntry(PathBuilder& p, const char* component, size_t length) {
    if (PlatformLoadingPass() == 0) return AppendEntryFromDisk(p, component, length);
    size_t before = p.length;
    uint32_t hash = StepHash(p.text, before, component, length);
    if (const HeldStep* step = FindHeldStep(hash, p.text, before, component, length)) {
        AppendComponent(p, Held.text + step->at + step->askedLength, static_cast<size_t>(step->foundLength));
        return step->onDisk;
    }
    bool onDisk = AppendEntryFromDisk(p, component, length);
    if (p.overflow) return false;
    size_t nameAt = before + (before > 1 ? 1 : 0);
    // The folder's text is still p.text[0..before): the step only appended.
    KeepStep(hash, p.text, before, component, length, p.text + nameAt, p.length - nameAt, onDisk);
    return onDisk;
}

}  // namespace

void PlatformBeginLoadingPass() {
    Held.pass.store(0, std::memory_order_release);
    Held.count = 0;
    Held.used = 0;
    Held.workingDirectory[0] = 0;
    // Numbers from 1 and never 0, so that what a pass kept elsewhere (a file's
    // read window) is known for another pass's.
    Held.lastPass = Held.lastPass == INT_MAX ? 1 : Held.lastPass + 1;
    Held.owner.store(pthread_self(), std::memory_order_relaxed);
    Held.pass.store(Held.lastPass, std::memory_order_release);
}

void PlatformEndLoadingPass() {
    Held.pass.store(0, std::memory_order_release);
    Held.count = 0;
    Held.used = 0;
    Held.workingDirectory[0] = 0;
}

bool PlatformWorkingDirectory(char* out, size_t size) {
    bool keep = PlatformLoadingPass() != 0;
    if (keep && Held.workingDirectory[0] != 0) {
        size_t length = std::strlen(Held.workingDirectory);
        if (length + 1 > size) return false;
        std::memcpy(out, Held.workingDirectory, length + 1);
        return true;
    }
    if (!getcwd(out, size)) return false;
    if (keep && std::strlen(out) < sizeof Held.workingDirectory) std::strcpy(Held.workingDirectory, out);
    return true;
}

void PlatformWorkingDirectoryChanged() {
    if (PlatformLoadingPass() != 0) Held.workingDirectory[0] = 0;
}

int PlatformLoadingPass() {
    int pass = Held.pass.load(std::memory_order_acquire);
    if (pass == 0 || !pthread_equal(Held.owner.load(std::memory_order_relaxed), pthread_self())) return 0;
    return pass;
}

int PlatformMapPath(const char* path, char* out, int size) { return PlatformMapPathFound(path, out, size, nullptr); }

int PlatformMapPathFound(const char* path, char* out, int size, int* found) {
    if (found) *found = 0;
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
        if (!PlatformWorkingDirectory(p.text, sizeof p.text)) return -1;
        p.length = std::strlen(p.text);
    }

    // A root, "." and ".." name folders that are there; only a name that the
    // walk did not find counts as not found.
    bool lastFound = true;
    while (*rest) {
        while (IsSeparator(*rest)) ++rest;
        if (!*rest) break;
        const char* start = rest;
        while (*rest && !IsSeparator(*rest)) ++rest;
        size_t length = static_cast<size_t>(rest - start);
        if (length == 1 && start[0] == '.') continue;
        if (length == 2 && start[0] == '.' && start[1] == '.') {
            DropLastComponent(p);
            lastFound = true;
            continue;
        }
        lastFound = AppendMatchingEntry(p, start, length);
        if (p.overflow) return -1;
    }

    if (p.length + 1 > static_cast<size_t>(size)) return -1;
    std::memcpy(out, p.text, p.length + 1);
    if (found) *found = lastFound ? 1 : 0;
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
