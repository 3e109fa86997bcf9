// The two back ends behind the kit's window, loop and input calls. The kit picks
// one at KitInit (KitUseHeadless decides which); before that the calls go to the
// one that is chosen, and each back end answers sensibly while not started.
#pragma once

struct KitBackend {
    int (*start)();                      // 0, or -1 when the window cannot be opened
    void (*stop)();
    int (*pumpMessages)();               // 0, or -1 once the window was closed
    int (*presentFrame)();
    int (*readAllKeys)(char* keyStates256);
    int (*readMouseButtons)();
    int (*queryMousePosition)(int* x, int* y);
    int (*isWindowActive)();
    void (*setCursorVisible)(int visible);
    void* (*windowHandle)();
    int (*milliseconds)();               // the 31-bit counter
};

extern const KitBackend KitHeadlessBackend;
extern const KitBackend KitSdlBackend;

// The back end in use: the started one, else the chosen one.
const KitBackend& KitCurrentBackend();
