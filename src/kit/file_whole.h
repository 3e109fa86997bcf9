// Reading a data file whole through the file slots, the way the kit's loaders
// do it (one element of the file's own size), so that pictures and sounds come
// from an archive as well as from a loose file.
#pragma once

#include <cstdint>

struct FileFunctions;

// The file's bytes in a block from malloc (the caller frees it) and its size;
// null when it cannot be opened or read, is empty, or is larger than limit,
// with why in *why (when why is not null).
uint8_t* KitReadWholeFile(const char* path, int64_t limit, int64_t* size, const char** why);
// The same through the given slots rather than FileFunctionTable.
uint8_t* KitReadWholeFileWith(const FileFunctions& slots, const char* path, int64_t limit,
                              int64_t* size, const char** why);
