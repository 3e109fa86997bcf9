// The archive scrambler's constants. They are build settings of this game: the
// reader and our archive writer (tools/lib/archive_writer) both take them from
// here, so an archive packed by our writer opens in our reader. Changing any of
// them makes every archive packed before the change "no archive" (unless it was
// packed with the fallback key and the fallback byte stays). See README.md,
// "Build settings".
#pragma once

#include <cstdint>

// The 12 key bytes before the per-position transform when no key text is in use.
constexpr uint8_t KeyFillerByte = 0xA7;

// The XOR bytes of the transform, for key positions 2, 5, 9, 10 and 11.
constexpr uint8_t KeyXorByte2 = 0x3C;
constexpr uint8_t KeyXorByte5 = 0x96;
constexpr uint8_t KeyXorByte9 = 0x4B;
constexpr uint8_t KeyXorByte10 = 0xE1;
constexpr uint8_t KeyXorByte11 = 0x72;

// The two rotations of the transform: position 7 is rotated left by 3 bits,
// position 8 right by 2 bits.
constexpr int KeyRotateLeft7 = 3;
constexpr int KeyRotateRight8 = 2;

// Every byte of the fallback key, used as it is (no transform).
constexpr uint8_t FallbackArchiveKeyByte = 0xC5;
