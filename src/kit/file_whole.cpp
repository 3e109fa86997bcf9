#include "kit/file_whole.h"

#include <cstdlib>

#include "kit/kit_files.h"

uint8_t* KitReadWholeFile(const char* path, int64_t limit, int64_t* size) {
    return KitReadWholeFileWith(FileFunctionTable, path, limit, size);
}

uint8_t* KitReadWholeFileWith(const FileFunctions& slots, const char* path, int64_t limit,
                              int64_t* size) {
    *size = 0;
    if (!path || !slots.open || !slots.close || !slots.seek || !slots.tell || !slots.read) return nullptr;
    int handle = slots.open(path, 0, 1, 0);
    if (handle == 0) return nullptr;
    uint8_t* data = nullptr;
    int64_t length = -1;
    if (slots.seek(handle, 0, 2) == 0) length = slots.tell(handle);
    if (length > 0 && length <= limit && slots.seek(handle, 0, 0) == 0) {
        data = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(length)));
        if (data && slots.read(data, static_cast<uint32_t>(length), 1, handle) != 1) {
            std::free(data);
            data = nullptr;
        }
    }
    slots.close(handle);
    if (data) *size = length;
    return data;
}
