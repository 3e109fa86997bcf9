// SHA-256 (FIPS 180-4) of a whole message in one buffer, the seal over the ten
// ranking rows.
#pragma once

#include <cstdint>

extern const uint32_t Sha256RoundConstants[64];

// Writes the 32-byte digest in its standard order (state words big-endian).
void Sha256(uint8_t* output, const uint8_t* data, uint32_t length);
