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

constexpr int NameBytes = 260;

struct DiskSearch {
    char folder[PATH_MAX];   // the mapped POSIX folder
    char (*names)[NameBytes];
    int count;
    int next;
};

// The searches that run, by handle - 1. The table grows as searches are
// started (Windows sets no limit on them either); a free place is reused.
DiskSearch** Searches = nullptr;
int SearchCapacity = 0;
pthread_mutex_t SearchesMutex = PTHREAD_MUTEX_INITIALIZER;

// Seconds from 1601-01-01 to 1970-01-01, and file-time ticks per second.
constexpr int64_t UnixEpochInFileTimeSeconds = 11644473600;
constexpr int64_t FileTimeTicksPerSecond = 10000000;

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The kinds of a search pattern's characters once Windows has rewritten its
// wildcards, as it does before it matches: every '?' becomes OneOrNone, a '*'
// before a '.' RunBeforeLastDot, and a '.' before '?' or '*' or at the end
// DotOrEnd. That is why "*." finds the names without a dot, "two.*" finds two
// and "two?" finds two. Names here have no short 8.3 forms to match as well.
enum PatternKind : unsigned char {
    Literal,           // one character, equal ignoring the case of a-z
    AnyRun,            // '*': any run of characters
    RunBeforeLastDot,  // '*' before '.': any run that does not pass the name's last dot
    OneOrNone,         // '?': one character, or none at the end of the name or before a dot
    DotOrEnd,          // '.': a dot, or the end of the name
};

struct PatternCharacter {
    PatternKind kind;
    const char* at;
    int length;  // bytes of a Literal
};

// Bytes of the UTF-8 character at p; a broken sequence counts its bytes one
// by one, and no character reaches past the NUL.
int CharacterLength(const char* p) {
    unsigned char b = static_cast<unsigned char>(*p);
    int length = b >= 0xF0 && b <= 0xF7 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    for (int k = 1; k < length; ++k) {
        if ((static_cast<unsigned char>(p[k]) & 0xC0) != 0x80) return 1;
    }
    return length;
}

// The pattern's characters with their kinds; -1 for a pattern longer than
// any name (Windows refuses such a path).
int ReadPattern(const char* pattern, PatternCharacter* out) {
    if (std::strlen(pattern) >= NameBytes) return -1;
    int count = 0;
    for (const char* p = pattern; *p; p += out[count++].length) {
        PatternCharacter& c = out[count];
        c.at = p;
        c.length = 1;
        if (*p == '?') {
            c.kind = OneOrNone;
        } else if (*p == '*') {
            c.kind = p[1] == '.' ? RunBeforeLastDot : AnyRun;
        } else if (*p == '.' && (p[1] == '?' || p[1] == '*' || p[1] == 0)) {
            c.kind = DotOrEnd;
        } else {
            c.kind = Literal;
            c.length = CharacterLength(p);
        }
    }
    return count;
}

bool SameCharacter(const PatternCharacter& c, const char* name, int length) {
    if (c.length != length) return false;
    for (int k = 0; k < length; ++k) {
        if (AsciiLower(c.at[k]) != AsciiLower(name[k])) return false;
    }
    return true;
}

// Marks state s of the pattern, and every state after it that the name's
// position reaches without taking a character (next: the name's character
// there, NUL at its end).
void Reach(const PatternCharacter* pattern, int count, int s, char next, bool* states) {
    for (; s <= count && !states[s]; ++s) {
        states[s] = true;
        if (s == count) return;
        PatternKind kind = pattern[s].kind;
        bool skips = kind == AnyRun || kind == RunBeforeLastDot ||
                     (kind == OneOrNone && (next == 0 || next == '.')) || (kind == DotOrEnd && next == 0);
        if (!skips) return;
    }
}

// Matches the name character by character against every state the pattern
// can be in at once, so that runs never backtrack.
bool MatchDiskName(const char* pattern, const char* name) {
    PatternCharacter characters[NameBytes];
    int count = ReadPattern(pattern, characters);
    if (count < 0) return false;
    const char* lastDot = std::strrchr(name, '.');
    bool states[NameBytes + 1] = {};
    Reach(characters, count, 0, *name, states);
    for (const char* c = name; *c;) {
        int length = CharacterLength(c);
        const char* after = c + length;
        bool reached[NameBytes + 1] = {};
        bool any = false;
        for (int s = 0; s < count; ++s) {
            if (!states[s]) continue;
            const PatternCharacter& p = characters[s];
            int to = -1;
            switch (p.kind) {
                case Literal: to = SameCharacter(p, c, length) ? s + 1 : -1; break;
                case AnyRun: to = s; break;
                case RunBeforeLastDot: to = c != lastDot ? s : -1; break;
                case OneOrNone: to = *c != '.' ? s + 1 : -1; break;
                case DotOrEnd: to = *c == '.' ? s + 1 : -1; break;
            }
            if (to < 0) continue;
            Reach(characters, count, to, *after, reached);
            any = true;
        }
        if (!any) return false;
        std::memcpy(states, reached, sizeof states);
        c = after;
    }
    return states[count];
}

// The last part as the system matches it: its trailing dots and spaces
// dropped, then one dot put back when it ended in a dot, so that "two.." and
// "two " find two and "*.." lists what "*." lists. A part of nothing but dots
// and spaces ("." and "..") is kept as it is. false when it does not fit.
bool TrimPatternEnd(const char* last, char* out, size_t size) {
    size_t length = std::strlen(last);
    size_t kept = length;
    while (kept > 0 && (last[kept - 1] == '.' || last[kept - 1] == ' ')) --kept;
    if (kept == 0) kept = length;
    const bool dotBack = kept < length && last[length - 1] == '.';
    if (kept + (dotBack ? 1 : 0) + 1 > size) return false;
    std::memcpy(out, last, kept);
    if (dotBack) out[kept++] = '.';
    out[kept] = 0;
    return true;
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

void FillDate(const struct statx_timestamp& time, DateRecord* out) {
    if (KitFileTimeToDate(KitFileTimeFromUnix(time.tv_sec, time.tv_nsec), out) != 0) {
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
    // Without a birth time the file system gives none; the last write stands in.
    FillDate((info.stx_mask & STATX_BTIME) ? info.stx_btime : info.stx_mtime, &out->creationTime);
    FillDate(info.stx_mtime, &out->lastWriteTime);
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
    pthread_mutex_lock(&SearchesMutex);
    DiskSearch* s = (handle >= 1 && handle <= SearchCapacity) ? Searches[handle - 1] : nullptr;
    pthread_mutex_unlock(&SearchesMutex);
    return s;
}

// Puts the search into the first free place, growing the table when it is
// full: its handle, or -1 when no memory is left for the table.
intptr_t RegisterSearch(DiskSearch* s) {
    pthread_mutex_lock(&SearchesMutex);
    intptr_t handle = -1;
    for (int i = 0; i < SearchCapacity && handle < 0; ++i) {
        if (!Searches[i]) handle = i + 1;
    }
    if (handle < 0 && SearchCapacity < INT_MAX / 2) {
        int grown = SearchCapacity ? SearchCapacity * 2 : 64;
        void* more = std::realloc(Searches, static_cast<size_t>(grown) * sizeof *Searches);
        if (more) {
            Searches = static_cast<DiskSearch**>(more);
            for (int i = SearchCapacity; i < grown; ++i) Searches[i] = nullptr;
            handle = SearchCapacity + 1;
            SearchCapacity = grown;
        }
    }
    if (handle > 0) Searches[handle - 1] = s;
    pthread_mutex_unlock(&SearchesMutex);
    return handle;
}

// Takes the search out of the table: the search, or null for a bad handle.
DiskSearch* UnregisterSearch(intptr_t handle) {
    pthread_mutex_lock(&SearchesMutex);
    DiskSearch* s = nullptr;
    if (handle >= 1 && handle <= SearchCapacity) {
        s = Searches[handle - 1];
        Searches[handle - 1] = nullptr;
    }
    pthread_mutex_unlock(&SearchesMutex);
    return s;
}

}  // namespace

intptr_t KitFindFirst(const char* pattern, FileFindData* out) {
    if (!pattern || !*pattern) return -1;
    DiskSearch* s = static_cast<DiskSearch*>(std::calloc(1, sizeof(DiskSearch)));
    if (!s) return -1;
    const char* last = nullptr;
    char trimmed[NameBytes];
    if (!SplitPattern(pattern, s->folder, sizeof s->folder, &last) || !*last ||
        !TrimPatternEnd(last, trimmed, sizeof trimmed)) {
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
        if (!MatchDiskName(trimmed, entry->d_name)) continue;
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
    // Registered before the first entry is described, so that a search that
    // cannot be held has written nothing to out.
    intptr_t handle = RegisterSearch(s);
    if (handle < 0 || !Advance(s, out)) {
        if (handle > 0) UnregisterSearch(handle);
        FreeSearch(s);
        return -1;
    }
    return handle;
}

int KitFindNext(intptr_t handle, FileFindData* out) {
    DiskSearch* s = SearchOf(handle);
    if (!s) return -1;
    return Advance(s, out) ? 0 : -1;
}

int KitFindClose(intptr_t handle) {
    DiskSearch* s = UnregisterSearch(handle);
    if (!s) return -1;
    FreeSearch(s);
    return 0;
}

KitFileTime KitFileTimeFromUnix(int64_t seconds, int64_t nanoseconds) {
    if (seconds < -UnixEpochInFileTimeSeconds) return 0;
    // Beyond any date a file can bear: the largest time Windows accepts.
    if (seconds > INT64_MAX / FileTimeTicksPerSecond - UnixEpochInFileTimeSeconds - 1) {
        return static_cast<KitFileTime>(INT64_MAX);
    }
    int64_t ticks = (seconds + UnixEpochInFileTimeSeconds) * FileTimeTicksPerSecond;
    if (nanoseconds > 0) ticks += nanoseconds / 100;
    return static_cast<KitFileTime>(ticks);
}

int KitFileTimeToDate(KitFileTime time, DateRecord* out) {
    if (!out || time > static_cast<KitFileTime>(INT64_MAX)) return -1;
    time_t t = static_cast<time_t>(static_cast<int64_t>(time / FileTimeTicksPerSecond) -
                                   UnixEpochInFileTimeSeconds);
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
