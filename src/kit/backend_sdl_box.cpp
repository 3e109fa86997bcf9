// The kit's message box: an SDL window of its own, sized to its text, drawn
// with the game's font and text engine, modal (its own event loop runs until
// it is closed).
#include <SDL2/SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kit/backend_sdl.h"
#include "kit/kit.h"
#include "kit/text_draw.h"
#include "kit/text_font.h"
#include "kit/text_sjis.h"
#include "platform/platform.h"

namespace {

constexpr int Margin = 16;
constexpr int IconSize = 32;
constexpr int LineGap = 4;
constexpr int ButtonWidth = 88;
constexpr int ButtonHeight = 26;
constexpr uint32_t Background = 0xF0F0F0;
constexpr uint32_t Ink = 0x000000;
constexpr uint32_t ButtonFace = 0xE1E1E1;
constexpr uint32_t ButtonPressedFace = 0xCCE4F7;
constexpr uint32_t ButtonBorder = 0x0078D7;

// The advance of the character at text[at], and its byte count.
int CharacterWidth(const char* text, int length, int at, int* used) {
    *used = 1;
    uint32_t code = kitdraw::DecodeCp932(reinterpret_cast<const unsigned char*>(text) + at, length - at, used);
    const kitdraw::Glyph* glyph = kitdraw::GlyphFor(code);
    return glyph != nullptr ? glyph->advance : 0;
}

void FillRect(uint32_t* pixels, int width, int height, int x, int y, int w, int h, uint32_t colour) {
    for (int row = y < 0 ? 0 : y; row < y + h && row < height; row++)
        for (int col = x < 0 ? 0 : x; col < x + w && col < width; col++) pixels[row * width + col] = colour;
}

// The icon: a disc (red for an error, amber for a warning, blue otherwise)
// with its sign in white, the sign drawn with the same font.
void DrawIcon(const KitBoxLayout& layout, uint32_t* pixels) {
    const unsigned int kind = layout.flags & 0xF0;
    const uint32_t disc = kind == MB_ICONERROR ? 0xD83B01 : kind == MB_ICONEXCLAMATION ? 0xE8A200 : 0x0063B1;
    const double r = layout.iconSize / 2.0;
    for (int y = 0; y < layout.iconSize; y++) {
        for (int x = 0; x < layout.iconSize; x++) {
            const double dx = x + 0.5 - r, dy = y + 0.5 - r;
            if (dx * dx + dy * dy <= r * r) pixels[(layout.iconY + y) * layout.width + layout.iconX + x] = disc;
        }
    }
    const char* sign = kind == MB_ICONERROR ? "X" : kind == MB_ICONEXCLAMATION ? "!" : "i";
    const int w = MeasureText(sign, 1, 0);
    kitdraw::DrawTextOnCanvas(pixels, layout.width, layout.height, layout.iconX + (layout.iconSize - w) / 2,
                              layout.iconY + (layout.iconSize - kitdraw::FontPixelSize) / 2, sign, 1, 0xFFFFFF);
}

bool InButton(const KitBoxLayout& layout, int x, int y) {
    return x >= layout.buttonX && x < layout.buttonX + layout.buttonWidth && y >= layout.buttonY &&
           y < layout.buttonY + layout.buttonHeight;
}

}  // namespace

bool KitLayOutBox(const char* text, unsigned int flags, KitBoxLayout* layout) {
    if (!kitdraw::FontReady() || text == nullptr || layout == nullptr) return false;
    KitBoxLayout& l = *layout;
    l = KitBoxLayout{};
    l.flags = flags;
    const int length = int(std::strlen(text));
    int widest = 0, lineStart = 0, lineWidth = 0;
    // Lines past the last that fits are left out.
    auto endLine = [&](int end) {
        l.lineStart[l.lineCount] = lineStart;
        l.lineLength[l.lineCount] = end - lineStart;
        l.lineCount++;
        if (lineWidth > widest) widest = lineWidth;
        lineStart = end;
        lineWidth = 0;
    };
    for (int at = 0; l.lineCount < KitBoxMaxLines;) {
        if (at >= length) {
            endLine(length);
            break;
        }
        if (text[at] == '\n') {
            endLine(at);
            lineStart = ++at;
            continue;
        }
        int used = 1;
        const int w = CharacterWidth(text, length, at, &used);
        if (lineWidth + w > KitBoxTextMaxWidth && at > lineStart) {
            endLine(at);  // too wide: the line breaks before this character
            continue;
        }
        lineWidth += w;
        at += used;
    }
    l.lineHeight = kitdraw::FontPixelSize + LineGap;
    l.iconSize = IconSize;
    l.iconX = Margin;
    l.iconY = Margin;
    l.textX = Margin + IconSize + Margin;
    const int textHeight = l.lineCount * l.lineHeight - LineGap;
    const int bodyHeight = textHeight > IconSize ? textHeight : IconSize;
    l.textY = Margin + (bodyHeight - textHeight) / 2;
    l.buttonWidth = ButtonWidth;
    l.buttonHeight = ButtonHeight;
    l.width = l.textX + widest + Margin;
    if (l.width < ButtonWidth + 2 * Margin) l.width = ButtonWidth + 2 * Margin;
    l.buttonX = (l.width - ButtonWidth) / 2;
    l.buttonY = Margin + bodyHeight + Margin;
    l.height = l.buttonY + ButtonHeight + Margin;
    return true;
}

void KitRenderBox(const KitBoxLayout& layout, const char* text, bool buttonPressed, uint32_t* pixels) {
    const int w = layout.width, h = layout.height;
    FillRect(pixels, w, h, 0, 0, w, h, Background);
    DrawIcon(layout, pixels);
    for (int i = 0; i < layout.lineCount; i++) {
        kitdraw::DrawTextOnCanvas(pixels, w, h, layout.textX, layout.textY + i * layout.lineHeight,
                                  text + layout.lineStart[i], layout.lineLength[i], Ink);
    }
    FillRect(pixels, w, h, layout.buttonX, layout.buttonY, layout.buttonWidth, layout.buttonHeight, ButtonBorder);
    FillRect(pixels, w, h, layout.buttonX + 1, layout.buttonY + 1, layout.buttonWidth - 2, layout.buttonHeight - 2,
             buttonPressed ? ButtonPressedFace : ButtonFace);
    const int labelWidth = MeasureText("OK", 2, 0);
    kitdraw::DrawTextOnCanvas(pixels, w, h, layout.buttonX + (layout.buttonWidth - labelWidth) / 2,
                              layout.buttonY + (layout.buttonHeight - kitdraw::FontPixelSize) / 2, "OK", 2, Ink);
}

KitBoxAnswer KitBoxEvent(const KitBoxLayout& layout, unsigned int boxWindowId, bool buttonPressed,
                         const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
            if (event.key.windowID != boxWindowId) return KitBoxAnswer::Nothing;
            switch (event.key.keysym.sym) {
                case SDLK_RETURN:
                case SDLK_KP_ENTER:
                case SDLK_RETURN2:
                case SDLK_ESCAPE:
                    return KitBoxAnswer::Close;
                default:
                    return KitBoxAnswer::Nothing;
            }
        case SDL_WINDOWEVENT:
            return event.window.windowID == boxWindowId && event.window.event == SDL_WINDOWEVENT_CLOSE
                       ? KitBoxAnswer::Close
                       : KitBoxAnswer::Nothing;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.windowID != boxWindowId || event.button.button != SDL_BUTTON_LEFT) return KitBoxAnswer::Nothing;
            return InButton(layout, event.button.x, event.button.y) ? KitBoxAnswer::Press : KitBoxAnswer::Nothing;
        case SDL_MOUSEBUTTONUP:
            if (event.button.windowID != boxWindowId || event.button.button != SDL_BUTTON_LEFT || !buttonPressed)
                return KitBoxAnswer::Nothing;
            // A press that ends off the button is taken back, as with any button.
            return InButton(layout, event.button.x, event.button.y) ? KitBoxAnswer::Close : KitBoxAnswer::Release;
        default:
            return KitBoxAnswer::Nothing;
    }
}

namespace {

void ShowPixels(SDL_Window* window, const KitBoxLayout& layout, const std::vector<uint32_t>& pixels) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr || surface->w < layout.width || surface->h < layout.height) return;
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    SDL_ConvertPixels(layout.width, layout.height, SDL_PIXELFORMAT_RGB888, pixels.data(), layout.width * 4,
                      surface->format->format, surface->pixels, surface->pitch);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurface(window);
}

// Events of other windows that must not be lost while the box is open: the
// game's own close, a quit.
constexpr int KeptEventLimit = 16;

}  // namespace

bool KitShowMessageBox(void* owner, const char* text, const char* caption, unsigned int flags) {
    KitBoxLayout layout;
    if (!KitLayOutBox(text, flags, &layout)) return false;
    const bool videoWasUp = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    // Video started here (no game window yet, as in a second copy of the
    // game) gets the same X error watch as the game's own window.
    auto quitVideo = [videoWasUp] {
        if (videoWasUp) return;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        KitX11WatchEnd();
    };
    if (!videoWasUp) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        KitSdlAvoidFutileBusLaunch();
        KitX11WatchBegin();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            KitX11WatchEnd();
            return false;
        }
    }
    // A video driver that shows nothing (dummy, offscreen) would leave a box
    // that nobody can close.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0) {
        quitVideo();
        return false;
    }
    char captionUtf8[512];
    PlatformSjisToUtf8(caption ? caption : "", captionUtf8, sizeof captionUtf8);
    Uint32 windowFlags = SDL_WINDOW_SHOWN | SDL_WINDOW_SKIP_TASKBAR;
    if (flags & MB_TOPMOST) windowFlags |= SDL_WINDOW_ALWAYS_ON_TOP;
    SDL_Window* window = SDL_CreateWindow(captionUtf8, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, layout.width,
                                          layout.height, windowFlags);
    if (window == nullptr) {
        quitVideo();
        return false;
    }
    SDL_Window* ownerWindow = videoWasUp ? static_cast<SDL_Window*>(owner) : nullptr;
    if (ownerWindow != nullptr) SDL_SetWindowModalFor(window, ownerWindow);
    const Uint32 id = SDL_GetWindowID(window);

    std::vector<uint32_t> pixels(size_t(layout.width) * layout.height);
    bool pressed = false, focused = false;
    KitRenderBox(layout, text, pressed, pixels.data());
    ShowPixels(window, layout, pixels);
    SDL_Event kept[KeptEventLimit];
    int keptCount = 0;
    for (bool open = true; open;) {
        SDL_Event event;
        if (!SDL_WaitEventTimeout(&event, 100)) {
            // Keyboard focus, once the window is on the screen (no window
            // manager may be there to give it).
            if (!focused && (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN)) focused = SDL_SetWindowInputFocus(window) == 0;
            continue;
        }
        if (event.type == SDL_SYSWMEVENT) {
            KitX11WatchEvent(event.syswm.msg);
            continue;
        }
        const bool otherWindowCloses = event.type == SDL_QUIT ||
            (event.type == SDL_WINDOWEVENT && event.window.windowID != id && event.window.event == SDL_WINDOWEVENT_CLOSE);
        if (otherWindowCloses && keptCount < KeptEventLimit) kept[keptCount++] = event;
        if (event.type == SDL_WINDOWEVENT && event.window.windowID == id &&
            (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SHOWN)) {
            ShowPixels(window, layout, pixels);
            if (!focused) focused = SDL_SetWindowInputFocus(window) == 0;
        }
        // The game's window uncovered (by an earlier box, say) would keep
        // whatever covered it: nobody else redraws it while the box waits.
        if (event.type == SDL_WINDOWEVENT && event.window.windowID != id &&
            event.window.event == SDL_WINDOWEVENT_EXPOSED) {
            KitSdlShowLastFrameAgain(event.window.windowID);
        }
        switch (KitBoxEvent(layout, id, pressed, event)) {
            case KitBoxAnswer::Close: open = false; break;
            case KitBoxAnswer::Press:
            case KitBoxAnswer::Release:
                pressed = !pressed;
                KitRenderBox(layout, text, pressed, pixels.data());
                ShowPixels(window, layout, pixels);
                break;
            case KitBoxAnswer::Nothing: break;
        }
    }
    KitX11ForgetWindow(window);
    SDL_DestroyWindow(window);
    // The box had taken the input focus; as on Windows, the owner becomes the
    // active window again. With no window manager nobody else would give it
    // back, and an inactive game reads no clicks or keys.
    if (ownerWindow != nullptr && !KitX11WindowGone()) {
        SDL_RaiseWindow(ownerWindow);
        SDL_SetWindowInputFocus(ownerWindow);
    }
    for (int i = 0; i < keptCount; i++) SDL_PushEvent(&kept[i]);
    quitVideo();
    return true;
}
