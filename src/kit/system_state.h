// What the kit's settings calls store before KitInit, read by the back ends
// when they start.
#pragma once

struct KitSettings {
    char title[256];        // Shift-JIS, zero-terminated
    int iconResource;       // 0: none asked for
    int runWhileInactive;
    int logFile;
    int windowed;
    int cursorVisible;
};

KitSettings& KitCurrentSettings();
int KitIsStarted();
