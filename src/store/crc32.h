// CRC-32 as zlib computes it (reflected, polynomial 0xEDB88320), the seal of
// each ranking row.
#pragma once

#include <cstdint>

extern uint32_t CrcTable[256];
extern bool CrcTableReady;

// A length of 0 or less gives 0 without reading the buffer.
uint32_t Crc32(const uint8_t* data, int32_t length);
