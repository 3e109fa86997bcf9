// A player's name is never held as text: it is 15 one-byte name codes, each
// naming one full-width character, typed on the on-screen keyboard and turned
// into code page 932 text only to be drawn.
#pragma once

#include <cstdint>

constexpr int NameCodeCount = 237;      // codes 0..236 have a character
constexpr uint8_t NameEmptyCode = 255;  // a slot without a character
constexpr int NameMaxLength = 15;
// The text of a whole name: two bytes per character and the terminating zero.
constexpr int NameTextSize = 2 * NameMaxLength + 1;

constexpr int KeyboardPageCount = 4;  // hiragana, katakana, alphanumeric, symbols
constexpr int KeyboardRows = 5;
constexpr int KeyboardColumns = 13;
constexpr int KeyboardButtonCount = 6;

// The text of each code, one double-byte character; null for codes 237 to 255.
// 256 entries, so any byte read from a file indexes it safely.
extern const char* const NameCharacters[256];
// [page][row][column]; 255 marks a cell without a key.
extern const uint8_t KeyboardLayout[KeyboardPageCount][KeyboardRows][KeyboardColumns];
// The buttons beside the keyboard, top to bottom: the four pages, then delete
// and confirm.
extern const char* const KeyboardButtonCaptions[KeyboardButtonCount];

// Writes the text of count codes into out (size bytes, always terminated when
// size > 0); codes without a character are skipped. A text that would not fit
// is cut before the character that does not fit. NameTextSize holds any name.
void NameCodesToText(char* out, int size, const uint8_t* codes, int count);
