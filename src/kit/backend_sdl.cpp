// The SDL2 back end: a 640x480 window showing the kit's frame buffer through a
// streaming texture, SDL's events for the message pump and the input state, and
// the audio device.
#include <SDL2/SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "kit/backend.h"
#include "kit/backend_sdl.h"
#include "kit/clock_pacing.h"
#include "kit/clock_time.h"
#include "kit/input_scancode.h"
#include "kit/kit.h"
#include "kit/kit_headless.h"
#include "kit/sound_bank.h"
#include "kit/system_state.h"
#include "platform/platform.h"

namespace {
SDL_Window* Window = nullptr;
SDL_Renderer* Renderer = nullptr;
SDL_Texture* Texture = nullptr;
int Closed = 0;
// Where the driver can tell where the pointer is outside the window (X11),
// the position comes from the global pointer; elsewhere from the last motion.
int GlobalPointer = 0;
KitFramePacer Pacer;
int64_t SilentClock = 0;   // last PumpMessages, for sounds without a device

void Release() {
    if (Texture != nullptr) SDL_DestroyTexture(Texture);
    if (Renderer != nullptr) SDL_DestroyRenderer(Renderer);
    if (Window != nullptr) SDL_DestroyWindow(Window);
    Texture = nullptr;
    Renderer = nullptr;
    Window = nullptr;
}

int Start() {
    // A windowed game leaves the desktop's compositor alone.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return -1;
    const KitSettings& settings = KitCurrentSettings();
    char title[1024];
    if (PlatformSjisToUtf8(settings.title, title, sizeof title) <= 0 && settings.title[0] != 0)
        std::snprintf(title, sizeof title, "%s", settings.title);
    Window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, KitScreenWidth,
                              KitScreenHeight, SDL_WINDOW_SHOWN);
    if (Window != nullptr) {
        Renderer = SDL_CreateRenderer(Window, -1, SDL_RENDERER_PRESENTVSYNC);
        if (Renderer == nullptr) Renderer = SDL_CreateRenderer(Window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (Renderer != nullptr)
        Texture = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                    KitScreenWidth, KitScreenHeight);
    if (Texture == nullptr) {
        Release();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return -1;
    }
    if (settings.iconResource != 0) KitSdlSetWindowIcon(Window, settings.iconResource);
    SDL_ShowCursor(settings.cursorVisible ? SDL_ENABLE : SDL_DISABLE);

    const char* driver = SDL_GetCurrentVideoDriver();
    GlobalPointer = driver != nullptr && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "windows") == 0 ||
                                          std::strcmp(driver, "cocoa") == 0);
    SDL_RendererInfo info;
    int vsync = SDL_GetRendererInfo(Renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(Window);
    int refresh = display >= 0 && SDL_GetDesktopDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
    KitPacerReset(&Pacer, vsync, refresh);
    Closed = 0;
    KitSoundOpenDevice();  // silent when there is none
    SilentClock = KitMonotonicNanoseconds();
    return 0;
}

void Stop() {
    KitSoundCloseDevice();
    Release();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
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
    }
    int64_t now = KitMonotonicNanoseconds();
    int ms = static_cast<int>((now - SilentClock) / 1000000);
    if (ms > 0) {
        KitSoundAdvanceMilliseconds(ms);
        SilentClock += static_cast<int64_t>(ms) * 1000000;
    }
    return Closed ? -1 : 0;
}

int Present() {
    if (Window == nullptr) return -1;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(Texture, nullptr, &pixels, &pitch) == 0) {
        const uint32_t* frame = KitFramePixels();
        for (int y = 0; y < KitScreenHeight; ++y)
            std::memcpy(static_cast<uint8_t*>(pixels) + static_cast<size_t>(y) * pitch,
                        frame + static_cast<size_t>(y) * KitScreenWidth, KitScreenWidth * sizeof(uint32_t));
        SDL_UnlockTexture(Texture);
    }
    SDL_RenderClear(Renderer);
    SDL_RenderCopy(Renderer, Texture, nullptr, nullptr);
    SDL_RenderPresent(Renderer);
    KitPacerWait(&Pacer);
    return 0;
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
    return 0;
}

int MouseButtons() {
    if (Window == nullptr) return 0;
    Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    return ((buttons & SDL_BUTTON_LMASK) ? 1 : 0) | ((buttons & SDL_BUTTON_RMASK) ? 2 : 0);
}

int MousePosition(int* x, int* y) {
    if (Window == nullptr || x == nullptr || y == nullptr) return -1;
    // Over the window, SDL's own window-relative position is exact. Outside it,
    // the global pointer less the window's position tells how far out it is;
    // that position is SDL's last known one, which may lag a move the window
    // manager has just made, so it is used only where nothing better exists.
    if (GlobalPointer && SDL_GetMouseFocus() != Window) {
        int gx = 0, gy = 0, wx = 0, wy = 0;
        SDL_GetGlobalMouseState(&gx, &gy);
        SDL_GetWindowPosition(Window, &wx, &wy);
        *x = gx - wx;
        *y = gy - wy;
    } else {
        SDL_GetMouseState(x, y);
    }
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
