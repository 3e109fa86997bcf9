// A manual check of the SDL back end on a real display: opens the window (the
// game's icon, a Japanese title), draws a gradient straight into the frame
// buffer with a few boxes and a line of text over it, shows it for about two
// seconds, saves the frame as a PNG and reports the frame rate.
//
//   kit_window_check [out.png] [frames]     (run from the build folder)
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "kit/kit.h"
#include "kit/kit_headless.h"

int main(int argc, char** argv) {
    const char* out = argc > 1 ? argv[1] : "kit_window_check.png";
    int frames = argc > 2 ? std::atoi(argv[2]) : 120;

    KitUseHeadless(0);
    SetWindowTitle("Vantrel \x91\x8b\x82\xcc\x8a\x6d\x94\x46");  // "Vantrel 窓の確認"
    SetWindowIconResource(1000);
    SetWindowedMode(1);
    if (KitInit() != 0) {
        std::fprintf(stderr, "kit_window_check: the kit did not start (no display, or another copy runs)\n");
        return 1;
    }
    SetDrawTarget(-2);
    SetCursorVisible(1);

    auto begin = std::chrono::steady_clock::now();
    int shown = 0;
    char previousKeys[256] = {};
    int previousButtons = 0, previousActive = -1;
    for (; shown < frames; ++shown) {
        if (PumpMessages() != 0) {
            std::printf("frame %d: the window was closed\n", shown);
            break;
        }
        // Input as the game would see it, reported when it changes.
        char keys[256];
        if (ReadAllKeys(keys) == 0)
            for (int code = 0; code < 256; ++code)
                if ((keys[code] != 0) != (previousKeys[code] != 0)) {
                    std::printf("frame %d: key %d %s\n", shown, code, keys[code] ? "down" : "up");
                    previousKeys[code] = keys[code];
                }
        int buttons = ReadMouseButtons();
        int mx = 0, my = 0;
        QueryMousePosition(&mx, &my);
        if (buttons != previousButtons) {
            std::printf("frame %d: buttons %d at %d,%d\n", shown, buttons, mx, my);
            previousButtons = buttons;
        }
        if (IsWindowActive() != previousActive) {
            previousActive = IsWindowActive();
            std::printf("frame %d: active %d, mouse at %d,%d\n", shown, previousActive, mx, my);
        }
        std::fflush(stdout);
        uint32_t* pixels = KitFramePixels();
        for (int y = 0; y < KitScreenHeight; ++y)
            for (int x = 0; x < KitScreenWidth; ++x)
                pixels[y * KitScreenWidth + x] = PackColor(x * 255 / 639, y * 255 / 479, (shown * 2) & 255);
        DrawRectangle(40, 40, 200, 140, PackColor(255, 255, 255), 1);
        DrawRectangle(440, 300, 600, 440, PackColor(0, 0, 0), 0);
        DrawLineSegment(0, 479, 639, 0, PackColor(255, 0, 0), 3);
        // "窓の確認" and the frame number
        DrawFormattedText(48, 80, PackColor(0, 0, 0), "\x91\x8b\x82\xcc\x8a\x6d\x94\x46 %d", shown);
        int x = 0, y = 0;
        QueryMousePosition(&x, &y);
        DrawRectangle(x - 3, y - 3, x + 3, y + 3, PackColor(255, 255, 0), 1);
        PresentFrame();
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    int saved = KitSaveFramePng(out);
    std::printf("kit_window_check: %d frames in %.3f s (%.1f per second), active %d, frame %s %s\n", shown, seconds,
                seconds > 0 ? shown / seconds : 0.0, IsWindowActive(), saved == 0 ? "saved to" : "NOT saved to",
                out);
    KitShutdown();
    return saved == 0 ? 0 : 1;
}
