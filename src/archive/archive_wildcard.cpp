#include "archive/archive_wildcard.h"

#include <cstring>

#include "kit/kit_files.h"

namespace {

bool OnlyStars(const char* pattern) {
    while (*pattern == '*') pattern++;
    return *pattern == 0;
}

}  // namespace

int MatchWildcard(int charSetIndex, const char* name, const char* pattern) {
    return MatchWildcardBounded(charSetIndex, name, name ? std::strlen(name) : 0, pattern);
}

int MatchWildcardBounded(int charSetIndex, const char* name, size_t nameLimit, const char* pattern) {
    if (!name || !pattern) return -1;
    const size_t nameLength = strnlen(name, nameLimit);
    // An empty name has no byte for '?' or any other byte to take: only an
    // empty pattern or a run of stars matches it.
    if (nameLength == 0) return OnlyStars(pattern) ? 0 : -1;
    size_t p = 0;
    size_t n = 0;
    for (;;) {
        const char c = pattern[p];
        // A lead byte pairs with the byte after it unless that is the NUL:
        // then it stands alone.
        if (KitIsLeadByte(pattern + p, charSetIndex) && pattern[p + 1] != 0) {
            if (n + 1 >= nameLength || name[n] != c || name[n + 1] != pattern[p + 1]) return -1;
            p += 2;
            n += 2;
        } else if (c == '*') {
            while (pattern[p] == '*') p++;
            if (pattern[p] == 0) return 0;
            // The first occurrence of the byte after the stars, byte by byte
            // (a trail byte may be found); no later one is ever tried.
            const void* found = std::memchr(name + n, pattern[p], nameLength - n);
            if (!found) return -1;
            n = static_cast<size_t>(static_cast<const char*>(found) - name) + 1;
            p++;
        } else if (c == '?') {
            p++;
            n++;
        } else {
            if (c == 0 || name[n] != c) return -1;
            p++;
            n++;
        }
        if (pattern[p] == 0) return n == nameLength ? 0 : -1;
        if (n >= nameLength) return -1;
    }
}
