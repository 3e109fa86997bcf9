// MessageBoxA on POSIX. On a display the box is drawn by the layer above that
// registered itself (the media kit draws it with the game's own Japanese font:
// the window system's own boxes draw with fonts that a plain X server does not
// have for Japanese). Without a display, or when no box can be shown, one line
// "caption: text" goes to stderr. Either way the result is IDOK, the box's one
// button.
#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"
#include "platform/posix_calls.h"

namespace {

constexpr int IdOk = 1;
PlatformBoxPainter Painter = nullptr;

bool DisplayNamed() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

}  // namespace

void PlatformSetMessageBoxPainter(PlatformBoxPainter painter) { Painter = painter; }

int PosixMessageBox(void* owner, const char* text, const char* caption, unsigned int flags) {
    text = text ? text : "";
    caption = caption ? caption : "";
    if (DisplayNamed() && Painter != nullptr && Painter(owner, text, caption, flags)) return IdOk;
    char textUtf8[4096];
    char captionUtf8[512];
    PlatformSjisToUtf8(text, textUtf8, sizeof textUtf8);
    PlatformSjisToUtf8(caption, captionUtf8, sizeof captionUtf8);
    std::fprintf(stderr, "%s: %s\n", captionUtf8, textUtf8);
    std::fflush(stderr);
    return IdOk;
}
