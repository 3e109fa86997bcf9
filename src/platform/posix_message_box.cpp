// MessageBoxA on POSIX: an SDL message box when a display is there (modal: it
// returns when closed), else one line "caption: text" on stderr. Either way the
// result is IDOK, the box's one button.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"
#include "platform/posix_calls.h"

namespace {

constexpr int IdOk = 1;

bool DisplayNamed() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

Uint32 SdlIconFlag(unsigned int flags) {
    switch (flags & 0xF0) {
        case MB_ICONERROR: return SDL_MESSAGEBOX_ERROR;
        case MB_ICONEXCLAMATION: return SDL_MESSAGEBOX_WARNING;
        default: return SDL_MESSAGEBOX_INFORMATION;
    }
}

// Shows the box; false when SDL cannot show one here.
bool ShowSdlBox(void* owner, const char* text, const char* caption, unsigned int flags) {
    bool videoWasUp = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (!videoWasUp && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    // The owner is the kit's SDL window; it can only be one while the kit
    // holds SDL's video up (a headless kit has no window to give).
    SDL_Window* window = videoWasUp ? static_cast<SDL_Window*>(owner) : nullptr;
    bool shown = SDL_ShowSimpleMessageBox(SdlIconFlag(flags), caption, text, window) == 0;
    if (!videoWasUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return shown;
}

}  // namespace

int PosixMessageBox(void* owner, const char* text, const char* caption, unsigned int flags) {
    char textUtf8[4096];
    char captionUtf8[512];
    PlatformSjisToUtf8(text ? text : "", textUtf8, sizeof textUtf8);
    PlatformSjisToUtf8(caption ? caption : "", captionUtf8, sizeof captionUtf8);
    if (DisplayNamed() && ShowSdlBox(owner, textUtf8, captionUtf8, flags)) return IdOk;
    std::fprintf(stderr, "%s: %s\n", captionUtf8, textUtf8);
    std::fflush(stderr);
    return IdOk;
}
