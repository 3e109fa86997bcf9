// Folder search on disk, as FindFirstFileA/FindNextFileA list a folder: the
// pattern's last component may hold '*' and '?', names match ignoring the case
// of a-z, and a folder other than the root lists "." and ".." first. The
// entries are sorted so that a listing does not depend on the directory order.
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "kit/kit_files.h"
#include "platform/platform.h"

namespace {

constexpr int SearchLimit = 64;
constexpr int NameBytes = 260;

struct DiskSearch {
    char folder[PATH_MAX];   // the mapped POSIX folder
    char (*names)[NameBytes];
    int count;
    int next;
};

DiskSearch* Searches[SearchLimit];
pthread_mutex_t SearchesMutex = PTHREAD_MUTEX_INITIALIZER;

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// '*' any run of bytes, '?' one byte; other bytes equal ignoring a-z case.
bool MatchWildcard(const char* pattern, const char* name) {
    const char* starPattern = nullptr;
    const char* starName = nullptr;
    while (*name) {
        if (*pattern == '*') {
            starPattern = ++pattern;
            starName = name;
        } else if (*pattern && (*pattern == '?' || AsciiLower(*pattern) == AsciiLower(*name))) {
            ++pattern;
            ++name;
        } else if (starPattern) {
            pattern = starPattern;
            name = ++starName;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == 0;
}

bool MatchesListing(const char* pattern, const char* name) {
    // Windows takes "*.*" for every name, with or without a dot.
    if (std::strcmp(pattern, "*.*") == 0) return true;
    return MatchWildcard(pattern, name);
}

int CompareNames(const void* a, const void* b) {
    const char* x = static_cast<const char*>(a);
    const char* y = static_cast<const char*>(b);
    // "." and ".." lead, as in a Windows listing.
    bool xDots = std::strcmp(x, ".") == 0 || std::strcmp(x, "..") == 0;
    bool yDots = std::strcmp(y, ".") == 0 || std::strcmp(y, "..") == 0;
    if (xDots != yDots) return xDots ? -1 : 1;
    for (size_t i = 0;; ++i) {
        char cx = AsciiLower(x[i]);
        char cy = AsciiLower(y[i]);
        if (cx != cy) return static_cast<unsigned char>(cx) < static_cast<unsigned char>(cy) ? -1 : 1;
        if (cx == 0) return std::strcmp(x, y);
    }
}

bool AddName(DiskSearch* s, int& capacity, const char* name) {
    if (std::strlen(name) >= NameBytes) return true;  // no Windows name is this long
    if (s->count == capacity) {
        int grown = capacity ? capacity * 2 : 16;
        void* more = std::realloc(s->names, static_cast<size_t>(grown) * NameBytes);
        if (!more) return false;
        s->names = static_cast<char(*)[NameBytes]>(more);
        capacity = grown;
    }
    std::strcpy(s->names[s->count++], name);
    return true;
}

void FreeSearch(DiskSearch* s) {
    if (!s) return;
    std::free(s->names);
    std::free(s);
}

// Splits the pattern at its last separator ('\', '/', or the ':' of a drive)
// into the folder (mapped to POSIX) and the last component.
bool SplitPattern(const char* pattern, char* folder, size_t folderSize, const char** last) {
    const char* cut = nullptr;
    for (const char* p = pattern; *p; ++p) {
        if (*p == '\\' || *p == '/' || *p == ':') cut = p;
    }
    char head[PATH_MAX];
    if (!cut) {
        std::strcpy(head, ".");
        *last = pattern;
    } else {
        size_t length = static_cast<size_t>(cut - pattern) + 1;  // keep the separator
        if (length >= sizeof head) return false;
        std::memcpy(head, pattern, length);
        head[length] = 0;
        if (*cut == ':') {  // "Z:*.txt": the drive's current folder
            head[length] = '.';
            head[length + 1] = 0;
        }
        *last = cut + 1;
    }
    return PlatformMapPath(head, folder, static_cast<int>(folderSize)) == 0;
}

void FillDate(const struct timespec& time, DateRecord* out) {
    if (KitFileTimeToDate(static_cast<KitFileTime>(time.tv_sec), out) != 0) {
        std::memset(out, 0, sizeof *out);
    }
}

// Fills out for the entry; false when it has vanished since the listing.
bool Describe(const DiskSearch* s, const char* name, FileFindData* out) {
    char full[PATH_MAX];
    size_t folderLength = std::strlen(s->folder);
    if (folderLength + 1 + std::strlen(name) + 1 > sizeof full) return false;
    std::strcpy(full, s->folder);
    if (folderLength == 0 || full[folderLength - 1] != '/') std::strcat(full, "/");
    std::strcat(full, name);
    struct statx info;
    if (statx(AT_FDCWD, full, 0, STATX_BASIC_STATS | STATX_BTIME, &info) != 0 &&
        statx(AT_FDCWD, full, AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &info) != 0)
        return false;
    if (!out) return true;
    std::memset(out, 0, sizeof *out);
    std::strcpy(out->name, name);
    out->isDirectory = S_ISDIR(info.stx_mode) ? 1 : 0;
    uint64_t size = out->isDirectory ? 0 : info.stx_size;
    out->sizeLow = static_cast<uint32_t>(size);
    out->sizeHigh = static_cast<uint32_t>(size >> 32);
    struct timespec written = {static_cast<time_t>(info.stx_mtime.tv_sec), 0};
    struct timespec created = written;
    if (info.stx_mask & STATX_BTIME) created.tv_sec = static_cast<time_t>(info.stx_btime.tv_sec);
    FillDate(created, &out->creationTime);
    FillDate(written, &out->lastWriteTime);
    return true;
}

// The next entry that still exists; false at the end.
bool Advance(DiskSearch* s, FileFindData* out) {
    while (s->next < s->count) {
        const char* name = s->names[s->next++];
        if (Describe(s, name, out)) return true;
    }
    return false;
}

DiskSearch* SearchOf(intptr_t handle) {
    if (handle < 1 || handle > SearchLimit) return nullptr;
    return Searches[handle - 1];
}

}  // namespace

intptr_t KitFindFirst(const char* pattern, FileFindData* out) {
    if (!pattern || !*pattern) return -1;
    DiskSearch* s = static_cast<DiskSearch*>(std::calloc(1, sizeof(DiskSearch)));
    if (!s) return -1;
    const char* last = nullptr;
    if (!SplitPattern(pattern, s->folder, sizeof s->folder, &last) || !*last) {
        FreeSearch(s);
        return -1;
    }
    DIR* dir = opendir(s->folder);
    if (!dir) {
        FreeSearch(s);
        return -1;
    }
    int capacity = 0;
    bool ok = true;
    bool root = std::strcmp(s->folder, "/") == 0;
    while (struct dirent* entry = readdir(dir)) {
        bool dots = std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0;
        if (dots && root) continue;  // a drive's root lists neither
        if (!MatchesListing(last, entry->d_name)) continue;
        if (!AddName(s, capacity, entry->d_name)) {
            ok = false;
            break;
        }
    }
    closedir(dir);
    if (!ok || s->count == 0) {
        FreeSearch(s);
        return -1;
    }
    std::qsort(s->names, static_cast<size_t>(s->count), NameBytes, CompareNames);
    if (!Advance(s, out)) {
        FreeSearch(s);
        return -1;
    }

    pthread_mutex_lock(&SearchesMutex);
    for (int i = 0; i < SearchLimit; ++i) {
        if (!Searches[i]) {
            Searches[i] = s;
            pthread_mutex_unlock(&SearchesMutex);
            return i + 1;
        }
    }
    pthread_mutex_unlock(&SearchesMutex);
    FreeSearch(s);
    return -1;
}

int KitFindNext(intptr_t handle, FileFindData* out) {
    DiskSearch* s = SearchOf(handle);
    if (!s) return -1;
    return Advance(s, out) ? 0 : -1;
}

int KitFindClose(intptr_t handle) {
    pthread_mutex_lock(&SearchesMutex);
    DiskSearch* s = SearchOf(handle);
    if (s) Searches[handle - 1] = nullptr;
    pthread_mutex_unlock(&SearchesMutex);
    if (!s) return -1;
    FreeSearch(s);
    return 0;
}

int KitFileTimeToDate(KitFileTime time, DateRecord* out) {
    if (!out) return -1;
    time_t t = static_cast<time_t>(time);
    struct tm local;
    if (!localtime_r(&t, &local)) return -1;
    out->year = local.tm_year + 1900;
    out->month = local.tm_mon + 1;
    out->day = local.tm_mday;
    out->hour = local.tm_hour;
    out->minute = local.tm_min;
    out->second = local.tm_sec;
    return 0;
}
