// The settings the game gives before KitInit: title, icon, run-while-inactive,
// log file, windowed mode; and the choice of back end.
#include <cstring>

#include "kit/backend.h"
#include "kit/file_log.h"
#include "kit/kit.h"
#include "kit/kit_headless.h"
#include "kit/system_state.h"

namespace {
KitSettings Settings = {"", 0, 0, 0, 0, 1};
}  // namespace

KitSettings& KitCurrentSettings() { return Settings; }

int SetWindowTitle(const char* title) {
    if (title == nullptr) return -1;
    // A longer title is cut whole characters short of the buffer, so the lock
    // name and the caption never end in half a Shift-JIS character.
    size_t n = 0;
    while (title[n] != 0) {
        unsigned char c = static_cast<unsigned char>(title[n]);
        size_t step = ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) && title[n + 1] != 0 ? 2 : 1;
        if (n + step >= sizeof Settings.title) break;
        n += step;
    }
    std::memcpy(Settings.title, title, n);
    Settings.title[n] = 0;
    return 0;
}

int SetWindowIconResource(int resourceId) {
    Settings.iconResource = resourceId;
    return 0;
}

int SetRunWhileInactive(int enable) {
    Settings.runWhileInactive = enable != 0;
    return 0;
}

int EnableLogFile(int enable) {
    Settings.logFile = enable != 0;
    KitLogEnabled = Settings.logFile;  // KitWriteLog reads it
    return 0;
}

int SetWindowedMode(int windowed) {
    // The kit always opens a window; full screen is not offered.
    Settings.windowed = windowed != 0;
    return 0;
}

int SetDrawTarget(int target) {
    // There is one frame buffer: the back buffer (-2) is the only target.
    return target == -2 ? 0 : -1;
}

int SetCursorVisible(int visible) {
    Settings.cursorVisible = visible != 0;
    KitCurrentBackend().setCursorVisible(Settings.cursorVisible);
    return 0;
}
