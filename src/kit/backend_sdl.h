// Pieces of the SDL back end kept apart from its window code.
#pragma once

#include <cstddef>
#include <cstdint>

struct SDL_Window;

// Gives the window the game's icon (resource 1000: data/image/icon.png) when
// the picture is there; nothing otherwise.
void KitSdlSetWindowIcon(SDL_Window* window, int resourceId);

// The icon's pixels (0xAARRGGBB, from malloc; the caller frees them), or null
// when resourceId is not the game's icon or its picture cannot be read. The
// picture is the program's own resource, not game data: it is read straight
// from disk at KitInit, before the game hands over the archive key, and never
// through the file slots that lead to the archive reader.
uint32_t* KitLoadIconPixels(int resourceId, int* width, int* height);

// Before SDL's video starts: where no session bus is named and no dbus-launch
// exists for libdbus to run, names the per-user bus socket instead, so that
// SDL's connection attempt does not fork the program for a launcher that is not
// there. KitSessionBusFallback is its decision: true, with the address, where
// the fallback applies (busAddress: the environment's; launcherFolder: where
// libdbus tries dbus-launch first; path: PATH).
void KitSdlAvoidFutileBusLaunch();
bool KitSessionBusFallback(const char* busAddress, const char* launcherFolder, const char* path,
                           const char* runtimeDir, unsigned int uid, char* address, size_t addressSize);

// Where the 640x480 frame shows in a window of the given size: scaled by the
// largest factor that fits (any factor, also below 1), centred, black bars on
// the two remaining sides. The picture is drawn into this rectangle and the
// mouse is mapped back through it, so a window that a window manager made
// larger or smaller still answers clicks where its buttons show.
struct KitViewport {
    int x, y, width, height;
};
KitViewport KitFrameViewport(int windowWidth, int windowHeight);
// A window position as a frame position: the frame pixel shown under it.
// Outside the picture the mapping goes on linearly (negative, or 640 and up).
void KitWindowToFrame(const KitViewport& view, int windowX, int windowY, int* frameX, int* frameY);

// The X11 side of a window that is destroyed from outside (another client,
// xdotool windowclose). KitX11WatchBegin goes before SDL's video starts and
// KitX11WatchEnd after it has quit; in between, X errors about the watched
// window are taken as its end instead of ending the program, and
// KitX11WindowGone tells whether that (or its DestroyNotify) happened.
void KitX11WatchBegin();
void KitX11WatchWindow(SDL_Window* window);
// Just before the kit destroys a window of its own: errors about it that
// arrive later (from any connection of this program) are taken as harmless.
void KitX11ForgetWindow(SDL_Window* window);
void KitX11WatchEvent(const void* sdlSysWmMessage);  // an SDL_SysWMmsg*
int KitX11WindowGone();
void KitX11WatchEnd();

// The kit's message box: drawn with the game's font, so that its Japanese is
// readable on any X server.
//
// Its layout: the text's lines (split at '\n'; a line wider than
// KitBoxTextMaxWidth breaks before the character that would pass it, never
// inside a double-byte character), each as an offset and length into the text,
// placed right of the icon; the OK button centred below.
constexpr int KitBoxMaxLines = 64;
constexpr int KitBoxTextMaxWidth = 560;
struct KitBoxLayout {
    int width, height;        // the window's inner size
    int lineCount;
    int lineStart[KitBoxMaxLines], lineLength[KitBoxMaxLines];
    int textX, textY, lineHeight;  // the first line's cell top-left; each next one lineHeight lower
    int iconX, iconY, iconSize;
    int buttonX, buttonY, buttonWidth, buttonHeight;
    unsigned int flags;       // the MB_ICON... flags of the call
};
// false without a font (nothing could be drawn).
bool KitLayOutBox(const char* text, unsigned int flags, KitBoxLayout* layout);
// Draws the box into width x height pixels (0x00RRGGBB, row by row).
void KitRenderBox(const KitBoxLayout& layout, const char* text, bool buttonPressed, uint32_t* pixels);

// What one event does to the open box: nothing, pressing or releasing its
// button without closing it, or closing it (OK, Enter, Escape, the window's
// close box).
enum class KitBoxAnswer { Nothing, Press, Release, Close };
union SDL_Event;
KitBoxAnswer KitBoxEvent(const KitBoxLayout& layout, unsigned int boxWindowId, bool buttonPressed,
                         const SDL_Event& event);

// Shows the box modally over owner (the game's window, or null); the platform
// layer calls it for MessageBoxA. false where SDL shows no window here. While
// it waits, nothing of the game runs, but the game's window shows its last
// frame again whenever it is exposed (a box closed over it, with no
// compositing window manager to keep what was under it).
bool KitShowMessageBox(void* owner, const char* text, const char* caption, unsigned int flags);

// Shows the frame last presented in the game's window again, when windowId is
// that window's: for an expose while the game's loop is held. The game shows
// its boxes between frames, before it draws, so that frame is still whole.
void KitSdlShowLastFrameAgain(unsigned int windowId);
