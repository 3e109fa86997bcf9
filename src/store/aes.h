// The AES block cipher (FIPS-197) that enciphers ranking.dat, one 16-byte block
// per call. The key size is chosen by a key type; the store only uses AES-256,
// the other sizes are there so the cipher can be checked against every
// published example.
#pragma once

#include <cstdint>

constexpr uint32_t AesKeyType128 = 0;
constexpr uint32_t AesKeyType192 = 1;
constexpr uint32_t AesKeyType256 = 2;

constexpr int AesBlockSize = 16;
// Words of the longest expanded key (AES-256: 4 x 15 round keys).
constexpr int AesMaxExpandedKeyWords = 60;

extern const uint8_t AesSBox[256];
extern const uint8_t AesInverseSBox[256];
extern const uint8_t AesRoundConstants[10];

// Product in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1, bit by bit.
uint8_t GfMultiply(uint8_t a, uint8_t b);
// The state is 16 bytes, byte 4c + r holding row r of column c.
void SubBytes(uint8_t* state);
void AddRoundKey(uint8_t* state, const uint8_t* expandedKey, int round);
// FIPS-197 KeyExpansion in place: the buffer holds the key's nk words on entry
// and room for the whole schedule; an nk other than 4, 6 or 8 adds nothing.
void ExpandKey(uint8_t* expandedKey, int nk);

// Output and input may be the same buffer. The key holds 16, 24 or 32 bytes as
// the key type demands; any other key type leaves the output untouched.
void AesEncryptBlock(uint8_t* output, const uint8_t* input, const uint8_t* key, uint32_t keyType);
void AesDecryptBlock(uint8_t* output, const uint8_t* input, const uint8_t* key, uint32_t keyType);
