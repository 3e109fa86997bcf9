#include "store/crc32.h"

uint32_t CrcTable[256];
bool CrcTableReady = false;

namespace {

void FillCrcTable() {
    for (uint32_t i = 0; i < 256; i++) {
        uint32_t value = i;
        for (int step = 0; step < 8; step++) {
            value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
        }
        CrcTable[i] = value;
    }
    CrcTableReady = true;
}

}  // namespace

uint32_t Crc32(const uint8_t* data, int32_t length) {
    // The game runs on one thread, so filling the table on first use needs no lock.
    if (!CrcTableReady) {
        FillCrcTable();
    }
    if (length <= 0) {
        return 0;
    }
    uint32_t value = 0xFFFFFFFFu;
    for (int32_t i = 0; i < length; i++) {
        value = (value >> 8) ^ CrcTable[(value ^ data[i]) & 0xFF];
    }
    return ~value;
}
