// Placeholder until the back ends land (window, input, sound, clock).
#include "kit/kit.h"
#include "kit/kit_headless.h"

// Window, input, sound, clock and headless-control calls keep no state and return fixed answers:
// settings calls accept with 0, sound calls fail with -1, no key or button is down, the clock
// stays at 0 ms and the random source always yields 0. KitIsHeadless reports 1 and the window
// counts as active, while every headless setter and hook is ignored.
int SetWindowTitle(const char*) { return 0; }
int SetWindowIconResource(int) { return 0; }
int SetRunWhileInactive(int) { return 0; }
int EnableLogFile(int) { return 0; }
int SetWindowedMode(int) { return 0; }
int KitInit() { return 0; }
int SetDrawTarget(int) { return 0; }
int SetCursorVisible(int) { return 0; }
int PumpMessages() { return 0; }
int PresentFrame() { return 0; }
int KitShutdown() { return 0; }
void* QueryMainWindowHandle() { return nullptr; }
int LoadSoundFile(const char*, int, int) { return -1; }
int StartSound(int, int, int) { return -1; }
int StopSound(int) { return -1; }
int ReadAllKeys(char*) { return 0; }
int ReadMouseButtons() { return 0; }
// Both pointers must be non-null, since each is written with 0.
int QueryMousePosition(int* x, int* y) { *x = 0; *y = 0; return 0; }
int IsWindowActive() { return 1; }
int QueryMilliseconds(int) { return 0; }
int QueryLocalDateTime(DateRecord*) { return -1; }
int RandomUpTo(int) { return 0; }
void SeedRandom(uint32_t) {}
void KitUseHeadless(int) {}
int KitIsHeadless() { return 1; }
void KitHeadlessSetFrameHook(KitFrameHook, void*) {}
void KitHeadlessSetKey(int, int) {}
void KitHeadlessClearKeys() {}
void KitHeadlessSetMouse(int, int, int) {}
void KitHeadlessSetActive(int) {}
void KitHeadlessSetMilliseconds(int) {}
void KitHeadlessRequestClose() {}
void KitHeadlessFailKeyboard(int) {}
void KitHeadlessFailMouse(int) {}
void KitHeadlessSetDateTime(const DateRecord*) {}
void KitSetRandomSource(KitRandomSource, void*) {}
int KitHeadlessSoundEventCount() { return 0; }
// Null goes with the count of 0 above, so events should be read only up to that count.
const KitSoundEvent* KitHeadlessSoundEvents() { return nullptr; }
void KitHeadlessClearSoundEvents() {}
int KitIsSoundPlaying(int) { return 0; }
int KitPresentedFrameCount() { return 0; }
