// The pictures every scene shares: background, digit glyphs and the two-state
// button.
#pragma once

extern int BackImage;
extern int DigitImages[12];   // 0-9, then '/' and ':'
extern int ButtonImages[2];   // normal, highlighted

void LoadCommonImages();
// Digits, '/' and ':' 15 pixels apart from (x, y); any other byte takes no room.
void DrawDigits(int x, int y, const char* text);
