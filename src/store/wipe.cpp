#include "store/wipe.h"

void WipeBytes(void* buffer, size_t size) {
    // Volatile stores are observable behaviour, so the compiler must keep them.
    volatile unsigned char* p = static_cast<volatile unsigned char*>(buffer);
    for (size_t i = 0; i < size; i++) {
        p[i] = 0;
    }
}
