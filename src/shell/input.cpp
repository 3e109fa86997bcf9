#include "shell/input.h"

#include <climits>

#include "kit/kit.h"

namespace {
int KeyCounts[256];
int LeftButtonCount;
int RightButtonCount;
int MouseX;
int MouseY;

// A counter stops at INT_MAX rather than overflow; readers only test for 1.
int Advance(int count, bool down) {
    if (!down) return 0;
    return count == INT_MAX ? count : count + 1;
}
}  // namespace

int PollKeyboard() {
    char keys[256];
    if (ReadAllKeys(keys) != 0) return -1;
    for (int code = 0; code < 256; code++) KeyCounts[code] = Advance(KeyCounts[code], keys[code] != 0);
    return 0;
}

int PollMouse() {
    int buttons = ReadMouseButtons();
    if (QueryMousePosition(&MouseX, &MouseY) != 0) return -1;
    LeftButtonCount = Advance(LeftButtonCount, (buttons & 1) != 0);
    RightButtonCount = Advance(RightButtonCount, (buttons & 2) != 0);
    return 0;
}

// While the window is in the background every counter reads 0, but the polls go
// on counting, so a button held across a focus change is not a fresh press.
int GetKeyCount(unsigned int code) {
    if (!IsWindowActive()) return 0;
    if (code > 255) return 0;
    return KeyCounts[code];
}

int GetLeftButtonCount() { return IsWindowActive() ? LeftButtonCount : 0; }
int GetRightButtonCount() { return IsWindowActive() ? RightButtonCount : 0; }
int GetMouseX() { return MouseX; }
int GetMouseY() { return MouseY; }
