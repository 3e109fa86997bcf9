// Wildcard matching of names inside an archive, as a folder listing matches
// them: '*' a run of bytes, '?' one byte, every other byte equal. Double-byte
// characters (by the archive's character set) are compared as pairs. The
// matching never steps past the end of either string.
#pragma once

#include <cstddef>

// 0 when name matches pattern, -1 when it does not. Both are NUL-terminated.
int MatchWildcard(int charSetIndex, const char* name, const char* pattern);

// As MatchWildcard for a name that ends at its first NUL or after nameLimit
// bytes, whichever comes first (the upper-case name of a damaged entry may
// hold no NUL).
int MatchWildcardBounded(int charSetIndex, const char* name, size_t nameLimit, const char* pattern);
