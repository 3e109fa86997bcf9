/*
 * Reads a whole file into a malloc'd block through the file-slot table, refusing empty files and
 * files over a byte limit, and giving a reason string on failure. KitReadWholeFile passes the
 * global FileFunctionTable to KitReadWholeFileWith, which opens, seeks to the end for the length,
 * seeks back, reads, and closes.
 */
#include "kit/file_whole.h"

#include <cerrno>
#include <cstdlib>

#include "kit/kit_files.h"
#include "kit/load_report.h"

uint8_t* KitReadWholeFile(const char* path, int64_t limit, int64_t* size, const char** why) {
    return KitReadWholeFileWith(FileFunctionTable, path, limit, size, why);
}

uint8_t* KitReadWholeFileWith(const FileFunctions& slots, const char* path, int64_t limit,
                              int64_t* size, const char** why) {
    const char* failure = "cannot be read";
    *size = 0;
    uint8_t* data = nullptr;
    if (path && slots.open && slots.close && slots.seek && slots.tell && slots.read) {
        // Cleared so that KitOpenFailureReason sees only the error left by open.
        errno = 0;
        int handle = slots.open(path, 0, 1, 0);
        if (handle == 0) {
            failure = KitOpenFailureReason(errno);
        } else {
            int64_t length = -1;
            // If seeking fails, length stays -1, so neither "empty" nor "too large" applies and
            // the reason stays "cannot be read".
            if (slots.seek(handle, 0, 2) == 0) length = slots.tell(handle);
            if (length == 0) failure = "empty";
            if (length > limit) failure = "too large";
            if (length > 0 && length <= limit && slots.seek(handle, 0, 0) == 0) {
                data = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(length)));
                if (!data) failure = "no memory";
                // The file is read as one element of length bytes, so any result other than 1
                // means a short read, and the block is dropped.
                if (data && slots.read(data, static_cast<uint32_t>(length), 1, handle) != 1) {
                    std::free(data);
                    data = nullptr;
                }
            }
            slots.close(handle);
            if (data) *size = length;
        }
    }
    if (why) *why = data ? nullptr : failure;
    return data;
}
