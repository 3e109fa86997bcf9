// Placeholder until the software renderer lands (drawing, images, text).
#include <cstdarg>
#include "kit/kit.h"
#include "kit/kit_headless.h"

// Each drawing, image and text call returns a fixed result without touching any pixel: draws give
// 0, loads and size queries give -1, and measures give 0. PackColor keeps only the low byte of
// each channel, so (300, 1, 2) packs to 0x2C0102.
unsigned int PackColor(int r, int g, int b) { return ((unsigned)(r & 255) << 16) | ((unsigned)(g & 255) << 8) | (unsigned)(b & 255); }
int ClearScreen(const KitRect*) { return 0; }
int SetBrightness(int, int, int) { return 0; }
int SetBlend(int, int) { return 0; }
int DrawImage(int, int, int, int) { return 0; }
int DrawImagePart(int, int, int, int, int, int, int, int, int) { return 0; }
int DrawPieGauge(int, int, double, int) { return 0; }
int DrawLineSegment(int, int, int, int, unsigned int, int) { return 0; }
int DrawRectangle(int, int, int, int, unsigned int, int) { return 0; }
int LoadImageFile(const char*, int) { return -1; }
// Every one of the total handles is set to -1 before failing, so handles must have room for total
// entries.
int LoadDividedImage(const char*, int total, int, int, int, int, int* handles, int) { for (int i = 0; i < total; i++) handles[i] = -1; return -1; }
int QueryImageSize(int, int*, int*) { return -1; }
int QueryFontSize() { return 16; }
int DrawTextAt(int, int, const char*, unsigned int, unsigned int) { return 0; }
int DrawFormattedText(int, int, unsigned int, const char*, ...) { return 0; }
int MeasureText(const char*, int, int) { return 0; }
int MeasureFormattedText(const char*, ...) { return 0; }
// The same static 640×480 buffer, zero at start, is returned on every call.
uint32_t* KitFramePixels() { static uint32_t frame[640 * 480]; return frame; }
int KitSaveFramePng(const char*) { return -1; }
int KitLoadPngPixels(const char*, uint32_t*, int, int*, int*) { return -1; }
