// The headless back end: no window and no audio device. Tests set the input,
// the window's activity and the clock per frame, read the frame buffer, and see
// which sounds were started and stopped.
#pragma once

#include <cstdint>

#include "kit/kit.h"

// Chooses the back end for the next KitInit. The default is the SDL2 back end;
// an environment without a display still gets a window-less SDL run only if SDL
// allows it, so tests always pick headless explicitly.
void KitUseHeadless(int headless);
int KitIsHeadless();

// Called at the start of every PumpMessages, before it reports anything, with
// the number of PumpMessages calls so far (0 for the first). The hook sets the
// frame's input, clock and window state through the setters below.
typedef void (*KitFrameHook)(int frameIndex, void* context);
void KitHeadlessSetFrameHook(KitFrameHook hook, void* context);

void KitHeadlessSetKey(int code, int down);
void KitHeadlessClearKeys();
void KitHeadlessSetMouse(int x, int y, int buttons);  // buttons: bit 0 left, bit 1 right
void KitHeadlessSetActive(int active);
void KitHeadlessSetMilliseconds(int ms);               // the value QueryMilliseconds returns
void KitHeadlessRequestClose();                        // the next PumpMessages gives -1
void KitHeadlessFailKeyboard(int fail);                // ReadAllKeys gives non-zero while set
void KitHeadlessFailMouse(int fail);                   // QueryMousePosition gives non-zero while set
void KitHeadlessSetDateTime(const DateRecord* date);   // null: the real local time

// Answers of RandomUpTo come from this function while it is set (null: the kit's
// own seeded generator).
typedef int (*KitRandomSource)(int max, void* context);
void KitSetRandomSource(KitRandomSource source, void* context);

// The frame buffer: 640*480 pixels, 0x00RRGGBB, row by row.
uint32_t* KitFramePixels();
int KitSaveFramePng(const char* path);
// Loads a PNG (any size) as 0x00RRGGBB pixels into out (width*height entries at most
// capacity); 0 on success.
int KitLoadPngPixels(const char* path, uint32_t* out, int capacity, int* width, int* height);

// Sound events since the last clear, in order.
struct KitSoundEvent {
    int kind;      // 0 start, 1 stop
    int handle;
    int buffer;    // the buffer a start used (0..n-1); -1 for stop
    int playType;  // start: 1 once, 3 loop
};
int KitHeadlessSoundEventCount();
const KitSoundEvent* KitHeadlessSoundEvents();
void KitHeadlessClearSoundEvents();
// Whether any buffer of the handle is sounding now (a once-sound stops after its length).
int KitIsSoundPlaying(int handle);

// Number of frames presented since KitInit.
int KitPresentedFrameCount();
