// The SDL2 back end: a 640x480 window, SDL's events for the message pump and the
// input state, and the audio device.
//
// The frame reaches the window by one of two paths. Where a graphics processor
// is there, an accelerated renderer that waits for the display's retrace
// (uploading the frame to a texture straight from the kit's buffer). Where
// there is none, the accelerated renderer would be a software OpenGL driver
// with worker threads of its own: a quarter of a core for a still picture and
// tens of megabytes. There the kit draws straight into the window's own
// surface (shared memory with the X server) and paces frames itself, with no
// copy of the frame on its way: only a window that was made a size other than
// 640x480 gets a scaled copy of it.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>

#include "kit/backend.h"
#include "kit/backend_sdl.h"
#include "kit/clock_pacing.h"
#include "kit/clock_time.h"
#include "kit/draw_state.h"
#include "kit/input_scancode.h"
#include "kit/kit.h"
#include "kit/kit_headless.h"
#include "kit/sound_bank.h"
#include "kit/system_state.h"
#include "platform/platform.h"

namespace {
SDL_Window* Window = nullptr;
SDL_Renderer* Renderer = nullptr;   // the accelerated path; null on the surface path
SDL_Texture* Texture = nullptr;
SDL_Surface* BoundSurface = nullptr;  // the window surface the frame lives in, if it does
int Closed = 0;
// Where the driver can tell where the pointer is outside the window (X11),
// the position comes from the global pointer; elsewhere from the last motion.
int GlobalPointer = 0;
KitFramePacer Pacer;
int64_t SilentClock = 0;   // last PumpMessages, for sounds without a device
// Keys and buttons that went down in the message pump since the last read.
// The reads give the state of the moment, so a press that comes and goes
// between two of them (a quick click, a click sent by a tool, a slow frame)
// would be lost; a latched press reads as down once.
char LatchedKeys[256];
int LatchedButtons = 0;

void ClearLatches() {
    std::memset(LatchedKeys, 0, sizeof LatchedKeys);
    LatchedButtons = 0;
}

void LatchPress(const SDL_Event& event) {
    if (event.type == SDL_MOUSEBUTTONDOWN) {
        if (event.button.button == SDL_BUTTON_LEFT) LatchedButtons |= 1;
        if (event.button.button == SDL_BUTTON_RIGHT) LatchedButtons |= 2;
    } else if (event.type == SDL_KEYDOWN && event.key.repeat == 0) {
        int code = KitScancodeToKeyCode(event.key.keysym.scancode);
        if (code != 0) LatchedKeys[code] = 1;
    }
}

// A graphics processor shows as a device node of the kernel's graphics
// drivers. Without one, an accelerated renderer can only be a software one,
// and trying it would start that driver (and its threads) for nothing.
bool GraphicsDeviceThere() {
#if defined(__linux__)
    DIR* dri = opendir("/dev/dri");
    bool found = false;
    if (dri != nullptr) {
        while (dirent* entry = readdir(dri)) {
            if (std::strncmp(entry->d_name, "renderD", 7) == 0 || std::strncmp(entry->d_name, "card", 4) == 0) found = true;
        }
        closedir(dri);
    }
    FILE* nvidia = std::fopen("/dev/nvidia0", "rb");
    if (nvidia != nullptr) {
        found = true;
        std::fclose(nvidia);
    }
    return found;
#else
    return true;
#endif
}

// Whether the renderer draws on a graphics processor: not SDL's software
// renderer, and for OpenGL not a software rasteriser (Mesa's llvmpipe and
// softpipe, swrast, Windows' GDI Generic).
bool RendererIsHardware(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
    if ((info.flags & SDL_RENDERER_SOFTWARE) != 0 || (info.flags & SDL_RENDERER_ACCELERATED) == 0) return false;
    if (std::strncmp(info.name, "opengl", 6) != 0) return true;
    typedef const unsigned char* (*GetString)(unsigned int);
    GetString getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned int GlRenderer = 0x1F01;
    const char* name = getString != nullptr ? reinterpret_cast<const char*>(getString(GlRenderer)) : nullptr;
    if (name == nullptr) return false;
    const char* software[] = {"llvmpipe", "softpipe", "Software Rasterizer", "swrast", "GDI Generic"};
    for (const char* s : software)
        if (std::strstr(name, s) != nullptr) return false;
    return true;
}

void ReleaseFrameMemory() {
    // The frame leaves the window's memory before that goes away.
    if (BoundSurface != nullptr) kitdraw::UseFrameMemory(nullptr);
    BoundSurface = nullptr;
}

void Release() {
    ReleaseFrameMemory();
    if (Texture != nullptr) SDL_DestroyTexture(Texture);
    if (Renderer != nullptr) SDL_DestroyRenderer(Renderer);
    if (Window != nullptr) SDL_DestroyWindow(Window);
    Texture = nullptr;
    Renderer = nullptr;
    Window = nullptr;
}

void PresentSurface();
void PresentRenderer();

SDL_Window* OpenWindow(const char* title) {
    return SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, KitScreenWidth, KitScreenHeight,
                            SDL_WINDOW_SHOWN);
}

// The accelerated path, when a graphics processor really draws it.
bool StartRenderer() {
    Renderer = SDL_CreateRenderer(Window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (Renderer != nullptr && RendererIsHardware(Renderer))
        Texture = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, KitScreenWidth,
                                    KitScreenHeight);
    if (Texture != nullptr) return true;
    if (Renderer != nullptr) SDL_DestroyRenderer(Renderer);
    Renderer = nullptr;
    return false;
}

// The window surface, and the frame moved into it when it is 640x480 in the
// frame's own layout. Called at the start and whenever the window's size moved.
bool BindSurface() {
    ReleaseFrameMemory();
    SDL_Surface* surface = SDL_GetWindowSurface(Window);
    if (surface == nullptr) return false;
    const Uint32 format = surface->format->format;
    const bool sameLayout = (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) &&
                            surface->w == KitScreenWidth && surface->h == KitScreenHeight &&
                            surface->pitch == KitScreenWidth * 4 && !SDL_MUSTLOCK(surface);
    if (sameLayout) {
        kitdraw::UseFrameMemory(static_cast<uint32_t*>(surface->pixels));
        BoundSurface = surface;
    }
    return true;
}

int Start() {
    // A windowed game leaves the desktop's compositor alone.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // The window surface is plain memory shown by the window system, never a
    // texture of a renderer that SDL would make for it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    KitSdlAvoidFutileBusLaunch();
    KitX11WatchBegin();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        KitX11WatchEnd();
        return -1;
    }
    const KitSettings& settings = KitCurrentSettings();
    char title[1024];
    if (PlatformSjisToUtf8(settings.title, title, sizeof title) <= 0 && settings.title[0] != 0)
        std::snprintf(title, sizeof title, "%s", settings.title);
    Window = OpenWindow(title);
    if (Window != nullptr && GraphicsDeviceThere() && !StartRenderer()) {
        // A renderer that was tried made the window an OpenGL one; the
        // surface path starts again on a plain window.
        SDL_DestroyWindow(Window);
        Window = OpenWindow(title);
    }
    if (Window == nullptr || (Renderer == nullptr && !BindSurface())) {
        Release();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        KitX11WatchEnd();
        return -1;
    }
    KitX11WatchWindow(Window);
    SDL_ShowCursor(settings.cursorVisible ? SDL_ENABLE : SDL_DISABLE);

    const char* driver = SDL_GetCurrentVideoDriver();
    GlobalPointer = driver != nullptr && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "windows") == 0 ||
                                          std::strcmp(driver, "cocoa") == 0);
    SDL_RendererInfo info;
    int vsync = Renderer != nullptr && SDL_GetRendererInfo(Renderer, &info) == 0 &&
                (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(Window);
    int refresh = display >= 0 && SDL_GetDesktopDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
    KitPacerReset(&Pacer, vsync, refresh);
    Closed = 0;
    ClearLatches();
    // The window shows the (black) frame at once rather than whatever its
    // memory held, while the game's loading frame runs.
    if (Renderer != nullptr) {
        PresentRenderer();
    } else {
        PresentSurface();
    }
    // What can wait comes after that first frame: the icon (a window manager
    // takes it whenever it comes) and the audio device (nothing sounds before
    // the game's first frame asks for it).
    if (settings.iconResource != 0) KitSdlSetWindowIcon(Window, settings.iconResource);
    KitSoundOpenDevice();  // silent when there is none
    SilentClock = KitMonotonicNanoseconds();
    return 0;
}

void Stop() {
    KitSoundCloseDevice();
    Release();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    KitX11WatchEnd();
    // When nobody else (a message box of the platform layer) still uses SDL,
    // its global leftovers (the D-Bus connection) go as well.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

int Pump() {
    if (Window == nullptr) return -1;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) Closed = 1;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) Closed = 1;
        if (event.type == SDL_SYSWMEVENT) KitX11WatchEvent(event.syswm.msg);
        LatchPress(event);
    }
    // A window destroyed from outside is closed as well.
    if (KitX11WindowGone()) Closed = 1;
    int64_t now = KitMonotonicNanoseconds();
    int ms = static_cast<int>((now - SilentClock) / 1000000);
    if (ms > 0) {
        KitSoundAdvanceMilliseconds(ms);
        SilentClock += static_cast<int64_t>(ms) * 1000000;
    }
    return Closed ? -1 : 0;
}

// The window's size now, in the pixels the picture is drawn in.
void WindowPixels(int* width, int* height) {
    if (Renderer != nullptr && SDL_GetRendererOutputSize(Renderer, width, height) == 0) return;
    SDL_GetWindowSize(Window, width, height);
}

void PresentSurface() {
    int width = 0, height = 0;
    SDL_GetWindowSize(Window, &width, &height);
    // A window that changed its size has a new surface; the frame moves out
    // of the old one first, while it is still there.
    if (BoundSurface == nullptr || width != BoundSurface->w || height != BoundSurface->h) {
        if (!BindSurface()) return;
    }
    if (BoundSurface == nullptr) {
        SDL_Surface* surface = SDL_GetWindowSurface(Window);
        SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(KitFramePixels(), KitScreenWidth, KitScreenHeight, 32,
                                                                KitScreenWidth * 4, SDL_PIXELFORMAT_RGB888);
        if (surface == nullptr || frame == nullptr) {
            SDL_FreeSurface(frame);
            return;
        }
        const KitViewport view = KitFrameViewport(surface->w, surface->h);
        SDL_Rect target = {view.x, view.y, view.width, view.height};
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        SDL_BlitScaled(frame, nullptr, surface, &target);
        SDL_FreeSurface(frame);
    } else {
        KitFramePixels();  // a clear put off until now is done
    }
    SDL_UpdateWindowSurface(Window);
}

// The texture, the frame last handed to it, scaled into the window.
void ShowTexture() {
    int width = 0, height = 0;
    WindowPixels(&width, &height);
    const KitViewport view = KitFrameViewport(width, height);
    SDL_Rect target = {view.x, view.y, view.width, view.height};
    SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
    SDL_RenderClear(Renderer);
    SDL_RenderCopy(Renderer, Texture, nullptr, &target);
    SDL_RenderPresent(Renderer);
}

void PresentRenderer() {
    SDL_UpdateTexture(Texture, nullptr, KitFramePixels(), KitScreenWidth * 4);
    ShowTexture();
}

int Present() {
    if (Window == nullptr) return -1;
    // Nothing is shown in a window that is gone; the next pump ends the loop.
    if (!KitX11WindowGone()) {
        if (Renderer != nullptr) {
            PresentRenderer();
        } else {
            PresentSurface();
        }
    }
    KitPacerWait(&Pacer);
    return 0;
}

void ShowLastFrameAgain(unsigned int windowId) {
    if (Window == nullptr || SDL_GetWindowID(Window) != windowId || KitX11WindowGone()) return;
    // The frame memory is not read: a clear put off until the next drawing
    // would black it out. The texture, or the window's surface, still holds
    // the frame last shown.
    if (Renderer != nullptr) {
        ShowTexture();
    } else {
        SDL_UpdateWindowSurface(Window);
    }
}

int ReadKeys(char* keyStates256) {
    if (Window == nullptr || keyStates256 == nullptr) return -1;
    std::memset(keyStates256, 0, 256);
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    for (int scancode = 0; scancode < count; ++scancode) {
        if (!state[scancode]) continue;
        int code = KitScancodeToKeyCode(scancode);
        if (code != 0) keyStates256[code] = static_cast<char>(0x80);
    }
    for (int code = 0; code < 256; ++code)
        if (LatchedKeys[code]) keyStates256[code] = static_cast<char>(0x80);
    std::memset(LatchedKeys, 0, sizeof LatchedKeys);
    return 0;
}

int MouseButtons() {
    if (Window == nullptr) return 0;
    Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    int latched = LatchedButtons;
    LatchedButtons = 0;
    return ((buttons & SDL_BUTTON_LMASK) ? 1 : 0) | ((buttons & SDL_BUTTON_RMASK) ? 2 : 0) | latched;
}

int MousePosition(int* x, int* y) {
    if (Window == nullptr || x == nullptr || y == nullptr) return -1;
    // Over the window, SDL's own window-relative position is exact. Outside it,
    // the global pointer less the window's position tells how far out it is;
    // that position is SDL's last known one, which may lag a move the window
    // manager has just made, so it is used only where nothing better exists.
    int windowX = 0, windowY = 0;
    if (GlobalPointer && SDL_GetMouseFocus() != Window) {
        int gx = 0, gy = 0, wx = 0, wy = 0;
        SDL_GetGlobalMouseState(&gx, &gy);
        SDL_GetWindowPosition(Window, &wx, &wy);
        windowX = gx - wx;
        windowY = gy - wy;
    } else {
        SDL_GetMouseState(&windowX, &windowY);
    }
    // Through the same scale and bars as the picture.
    int width = 0, height = 0;
    SDL_GetWindowSize(Window, &width, &height);
    KitWindowToFrame(KitFrameViewport(width, height), windowX, windowY, x, y);
    return 0;
}

int Active() { return Window != nullptr && (SDL_GetWindowFlags(Window) & SDL_WINDOW_INPUT_FOCUS) != 0; }

void CursorVisible(int visible) {
    if (Window != nullptr) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void* WindowHandle() { return Window; }

int Milliseconds() { return KitClockMilliseconds(); }
}  // namespace

const KitBackend KitSdlBackend = {Start, Stop, Pump, Present, ReadKeys, MouseButtons, MousePosition,
                                  Active, CursorVisible, WindowHandle, Milliseconds};

void KitSdlShowLastFrameAgain(unsigned int windowId) { ShowLastFrameAgain(windowId); }
