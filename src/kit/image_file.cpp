// Reading a picture's file whole through the file slots, so that pictures come
// from an archive as well as from a loose file.
#include <cstdlib>

#include "kit/image_table.h"
#include "kit/kit_files.h"

namespace kitdraw {

uint8_t* ReadWholeFileThroughSlots(const char* path, int64_t limit, int64_t* size) {
    *size = 0;
    const FileFunctions& slots = FileFunctionTable;
    if (!path || !slots.open || !slots.close || !slots.seek || !slots.tell || !slots.read)
        return nullptr;
    int handle = slots.open(path, 0, 1, 0);
    if (handle == 0) return nullptr;
    uint8_t* data = nullptr;
    int64_t length = -1;
    if (slots.seek(handle, 0, 2) == 0) length = slots.tell(handle);
    if (length > 0 && length <= limit && slots.seek(handle, 0, 0) == 0) {
        data = static_cast<uint8_t*>(std::malloc(size_t(length)));
        if (data && slots.read(data, uint32_t(length), 1, handle) != 1) {
            std::free(data);
            data = nullptr;
        }
    }
    slots.close(handle);
    if (data) *size = length;
    return data;
}

}  // namespace kitdraw
