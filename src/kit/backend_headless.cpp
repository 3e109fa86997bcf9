// The headless back end: no window and no device. The test (or a frame hook it
// installs) sets the input, the window's activity, the clock and close requests;
// PresentFrame only counts; sound starts and stops are recorded. A key or
// button set down is latched as the SDL back end latches its press events, so a
// test can press and release between two frames.
#include <cstdint>
#include <cstring>

#include "kit/backend.h"
#include "kit/clock_time.h"
#include "kit/kit.h"
#include "kit/kit_headless.h"
#include "kit/sound_bank.h"

namespace {
struct HeadlessState {
    KitFrameHook hook;
    void* hookContext;
    int callIndex;
    char keys[256];
    int mouseX, mouseY, buttons;
    // Set down since the last read; read as down once even if already up again.
    char latchedKeys[256];
    int latchedButtons;
    int active;
    int milliseconds;
    int closeRequested;
    int failKeyboard, failMouse;
    int haveDate;
    DateRecord date;
};

const HeadlessState Fresh = {nullptr, nullptr, 0, {}, 0, 0, 0, {}, 0, 1, 0, 0, 0, 0, 0, {0, 0, 0, 0, 0, 0}};
HeadlessState State = Fresh;
// A fixed list, so that recording a sound never allocates inside a frame; a
// test that lets more than this many pile up without clearing loses the
// latest ones, which it sees through the count staying at the limit.
constexpr int SoundEventLimit = 16384;
KitSoundEvent SoundEvents[SoundEventLimit];
int SoundEventCount = 0;

int Start() {
    State.callIndex = 0;
    SoundEventCount = 0;
    return 0;
}

// Everything a test set goes back to the defaults, so that the next run in the
// same process starts clean (and never calls a hook whose context is gone).
void Stop() { State = Fresh; }

int Pump() {
    if (State.hook != nullptr) State.hook(State.callIndex, State.hookContext);
    ++State.callIndex;
    return State.closeRequested ? -1 : 0;
}

int Present() { return 0; }

int ReadKeys(char* keyStates256) {
    if (keyStates256 == nullptr || State.failKeyboard) return -1;
    for (int code = 0; code < 256; ++code)
        keyStates256[code] = State.latchedKeys[code] ? static_cast<char>(0x80) : State.keys[code];
    std::memset(State.latchedKeys, 0, sizeof State.latchedKeys);
    return 0;
}

int MouseButtons() {
    int buttons = (State.buttons | State.latchedButtons) & 3;
    State.latchedButtons = 0;
    return buttons;
}

int MousePosition(int* x, int* y) {
    if (x == nullptr || y == nullptr || State.failMouse) return -1;
    *x = State.mouseX;
    *y = State.mouseY;
    return 0;
}

int Active() { return State.active; }
void CursorVisible(int) {}
void* WindowHandle() { return nullptr; }
int Milliseconds() { return State.milliseconds; }
}  // namespace

const KitBackend KitHeadlessBackend = {Start, Stop, Pump, Present, ReadKeys, MouseButtons, MousePosition,
                                       Active, CursorVisible, WindowHandle, Milliseconds};

void KitHeadlessSetFrameHook(KitFrameHook hook, void* context) {
    State.hook = hook;
    State.hookContext = context;
}

void KitHeadlessSetKey(int code, int down) {
    if (code < 0 || code >= 256) return;
    if (down && State.keys[code] == 0) State.latchedKeys[code] = 1;
    State.keys[code] = down ? static_cast<char>(0x80) : 0;
}

void KitHeadlessClearKeys() { std::memset(State.keys, 0, sizeof State.keys); }

void KitHeadlessSetMouse(int x, int y, int buttons) {
    State.mouseX = x;
    State.mouseY = y;
    State.latchedButtons |= buttons & ~State.buttons & 3;
    State.buttons = buttons;
}

void KitHeadlessSetActive(int active) { State.active = active != 0; }

void KitHeadlessSetMilliseconds(int ms) {
    // Sounds play on the test's clock: a forward step of the counter (taken
    // modulo 2^31, so the wrap counts as forward) plays that much of every
    // sounding buffer; a step back (a test starting its clock again) plays none.
    uint32_t step = (static_cast<uint32_t>(ms) - static_cast<uint32_t>(State.milliseconds)) & 0x7FFFFFFFu;
    if (step < 0x40000000u) KitSoundAdvanceMilliseconds(static_cast<int>(step));
    State.milliseconds = ms;
}

void KitHeadlessRequestClose() { State.closeRequested = 1; }
void KitHeadlessFailKeyboard(int fail) { State.failKeyboard = fail != 0; }
void KitHeadlessFailMouse(int fail) { State.failMouse = fail != 0; }

void KitHeadlessSetDateTime(const DateRecord* date) {
    State.haveDate = date != nullptr;
    if (date != nullptr) State.date = *date;
}

const DateRecord* KitHeadlessDate() { return State.haveDate ? &State.date : nullptr; }

void KitHeadlessRecordSound(int kind, int handle, int buffer, int playType) {
    if (SoundEventCount < SoundEventLimit) SoundEvents[SoundEventCount++] = KitSoundEvent{kind, handle, buffer, playType};
}

int KitHeadlessSoundEventCount() { return SoundEventCount; }

const KitSoundEvent* KitHeadlessSoundEvents() { return SoundEventCount == 0 ? nullptr : SoundEvents; }

void KitHeadlessClearSoundEvents() { SoundEventCount = 0; }
