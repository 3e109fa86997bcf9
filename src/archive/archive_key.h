// The archive key: the stored key text, the 12 key bytes derived from it, the
// fallback key, and the unscrambling of archive bytes by their absolute offset
// (byte o of the file is stored XORed with key byte o mod 12).
#pragma once

#include <cstddef>
#include <cstdint>

#include "kit/kit_files.h"

constexpr int ArchiveKeySize = 12;

extern int ArchiveUseKey;        // 1 once a key text is stored
extern char ArchiveKeyText[13];  // at most 12 bytes and a NUL

// NULL or "" withdraws the key text (an empty text has nothing to repeat);
// otherwise its first 12 bytes are stored. Returns 0.
int SetArchiveKeyText(const char* text);

// The key text in use for archives opened now: ArchiveKeyText, or NULL.
const char* ArchiveKeyTextInUse();

// Fills the 12 key bytes from text (NULL or "" gives the filler key).
void DeriveArchiveKey(const char* text, uint8_t* key);

// The fallback key: 12 copies of its byte, used without the transform.
void FallbackArchiveKey(uint8_t* key);

// XORs length bytes in place, byte i with key[(offset + i) mod 12]; offset is
// the absolute archive offset of buffer[0]. Scrambles and unscrambles alike.
void ApplyArchiveKey(void* buffer, size_t length, uint64_t offset, const uint8_t* key);

// Reads length bytes at the file's position and unscrambles them by that
// position. 0 when all length bytes arrived; -1 otherwise (the buffer then
// holds nothing usable).
int ReadAndUnscramble(void* buffer, uint32_t length, KitFileRecord* file, const uint8_t* key);
