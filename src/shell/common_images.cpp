/*
 * Loads the shared background, digit-glyph and two-state button pictures into handles that start
 * at -1, and draws digit strings from the glyphs, so LoadCommonImages must run first.
 */
#include "shell/common_images.h"

#include "kit/kit.h"

int BackImage = -1;
int DigitImages[12] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
int ButtonImages[2] = {-1, -1};

void LoadCommonImages() {
    BackImage = LoadImageFile("data/image/back.png", 0);
    LoadDividedImage("data/image/num.png", 12, 12, 1, 15, 30, DigitImages, 0);
    LoadDividedImage("data/image/button.png", 2, 1, 2, 150, 40, ButtonImages, 0);
}

void DrawDigits(int x, int y, const char* text) {
    for (const char* p = text; *p != '\0'; p++) {
        int glyph;
        // Each byte picks a glyph: '0'..'9' give 0..9, '/' gives 10 and ':' gives 11, so "1:2"
        // draws glyphs 1, 11, 2 at x, x+15, x+30.
        if (*p >= '0' && *p <= '9') {
            glyph = *p - '0';
        } else if (*p == '/') {
            glyph = 10;
        } else if (*p == ':') {
            glyph = 11;
        } else {
            continue;
        }
        DrawImage(x, y, DigitImages[glyph], 0);
        x += 15;
    }
}
