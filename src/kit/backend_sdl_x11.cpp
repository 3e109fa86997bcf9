// A window destroyed from outside, on X11. Xlib's default answer to an error
// (drawing into the window that is gone: BadDrawable on the next picture) is
// to end the program with exit code 1; a window that is gone is a closed
// window to the game, so errors about it are noted here instead, and so is
// its DestroyNotify. Other errors go on to the handler that was there before.
//
// Windows the kit destroys itself (the message box) are remembered too: SDL,
// while it waits for events, wakes itself with an event sent to its window
// over a second connection of its own, and the X server may carry out the
// window's destruction (asked on the first connection) before that send. The
// error comes back when SDL closes that connection, and must not end a
// program whose window simply closed.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include "kit/backend_sdl.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace {

typedef int (*ErrorHandler)(Display*, XErrorEvent*);
ErrorHandler Previous = nullptr;
bool Watching = false;
Display* WatchedDisplay = nullptr;
::Window WatchedWindow = 0;
int Gone = 0;
constexpr int ForgottenLimit = 8;
::Window Forgotten[ForgottenLimit] = {};
int ForgottenNext = 0;

bool WasForgotten(XID resource) {
    for (::Window w : Forgotten)
        if (w != 0 && w == resource) return true;
    return false;
}

int OnError(Display* display, XErrorEvent* error) {
    // On any connection: SDL's second one is not the watched display.
    if ((error->error_code == BadWindow || error->error_code == BadDrawable) && WasForgotten(error->resourceid))
        return 0;
    if (WatchedWindow != 0 && display == WatchedDisplay) {
        const bool aboutWindow = error->error_code == BadWindow || error->error_code == BadDrawable;
        if (aboutWindow && error->resourceid == WatchedWindow) Gone = 1;
        // Once the window is gone, SDL's own calls on it and on what hung on
        // it (its pictures, its input context) fail the same way.
        if (Gone && (aboutWindow || error->error_code == BadMatch || error->error_code == BadGC)) return 0;
    }
    return Previous != nullptr ? Previous(display, error) : 0;
}

}  // namespace

void KitX11WatchBegin() {
    if (Watching) return;
    Watching = true;
    Gone = 0;
    WatchedDisplay = nullptr;
    WatchedWindow = 0;
    for (::Window& w : Forgotten) w = 0;
    // Before SDL opens its display, so that SDL's own handler, which it puts
    // back when its video ends, passes errors on to this one.
    Previous = XSetErrorHandler(OnError);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void KitX11WatchWindow(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    WatchedDisplay = info.info.x11.display;
    WatchedWindow = info.info.x11.window;
}

void KitX11ForgetWindow(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!Watching || window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    Forgotten[ForgottenNext] = info.info.x11.window;
    ForgottenNext = (ForgottenNext + 1) % ForgottenLimit;
}

void KitX11WatchEvent(const void* message) {
    const SDL_SysWMmsg* msg = static_cast<const SDL_SysWMmsg*>(message);
    if (msg == nullptr || msg->subsystem != SDL_SYSWM_X11 || WatchedWindow == 0) return;
    const XEvent& event = msg->msg.x11.event;
    if (event.type == DestroyNotify && event.xdestroywindow.window == WatchedWindow) Gone = 1;
}

int KitX11WindowGone() { return Gone; }

void KitX11WatchEnd() {
    if (!Watching) return;
    Watching = false;
    SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
    XSetErrorHandler(Previous);
    Previous = nullptr;
    WatchedDisplay = nullptr;
    WatchedWindow = 0;
}

#else

void KitX11WatchBegin() {}
void KitX11WatchWindow(SDL_Window*) {}
void KitX11ForgetWindow(SDL_Window*) {}
void KitX11WatchEvent(const void*) {}
int KitX11WindowGone() { return 0; }
void KitX11WatchEnd() {}

#endif
