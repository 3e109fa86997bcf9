// Code page 932 (Shift-JIS) bytes to Unicode characters for drawing text.
#pragma once

#include <cstdint>

namespace kitdraw {

// The character written for a byte (or byte pair) that code page 932 does not define.
constexpr uint32_t UndecodableCharacter = '?';

// Decodes the next character of text[0..length) (length >= 1); sets *used to
// the bytes it took (1 or 2). Never reads past length. A lead byte with no
// valid trail byte after it gives UndecodableCharacter and takes one byte.
uint32_t DecodeCp932(const unsigned char* text, int length, int* used);

}  // namespace kitdraw
