// The kit's message box: its text is the Shift-JIS text drawn with the game's
// font (line by line, as DrawTextAt draws it), the box is sized to that text,
// and it closes on OK, Enter, Escape and its close box, and on nothing else.
#include <SDL2/SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kit/backend_sdl.h"
#include "kit/kit.h"
#include "kit/kit_headless.h"
#include "platform/platform.h"

namespace {

// "初期化に失敗しました。\n・DirectX9はインストールされていますか？・二重起動していませんか？\n"
const char StartupFailure[] =
    "\x8f\x89\x8a\xfa\x89\xbb\x82\xc9\x8e\xb8\x94\x73\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81\x42\n"
    "\x81\x45" "DirectX9"
    "\x82\xcd\x83\x43\x83\x93\x83\x58\x83\x67\x81\x5b\x83\x8b\x82\xb3\x82\xea\x82\xc4\x82\xa2\x82\xdc"
    "\x82\xb7\x82\xa9\x81\x48"
    "\x81\x45\x93\xf1\x8f\x64\x8b\x4e\x93\xae\x82\xb5\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1\x82\xa9"
    "\x81\x48\n";

class MessageBoxDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        if (!KitLayOutBox("A", MB_OK, &probe)) GTEST_SKIP() << "no Japanese font on this machine";
        SetBrightness(255, 255, 255);
        SetBlend(0, 0);
    }
    KitBoxLayout probe;
};

TEST_F(MessageBoxDrawing, EachLineIsTheShiftJisTextAsTheGameDrawsIt) {
    KitBoxLayout layout;
    ASSERT_TRUE(KitLayOutBox(StartupFailure, MB_OK | MB_ICONERROR | MB_TOPMOST, &layout));
    // Two lines of text and the empty line after the last line break.
    ASSERT_EQ(layout.lineCount, 3);
    const char* second = std::strchr(StartupFailure, '\n') + 1;
    const int firstLength = int(second - StartupFailure) - 1;
    const int secondLength = int(std::strchr(second, '\n') - second);
    EXPECT_EQ(layout.lineStart[0], 0);
    EXPECT_EQ(layout.lineLength[0], firstLength);
    EXPECT_EQ(layout.lineStart[1], firstLength + 1);
    EXPECT_EQ(layout.lineLength[1], secondLength);
    EXPECT_EQ(layout.lineLength[2], 0);
    // Sized to the widest line.
    const int widest = MeasureText(second, secondLength, 0);
    ASSERT_GT(widest, MeasureText(StartupFailure, firstLength, 0));
    EXPECT_GE(layout.width - layout.textX - widest, 8);
    EXPECT_LE(layout.width - layout.textX - widest, 32);
    EXPECT_GT(layout.height, layout.buttonY);

    // A second copy's box is drawn while the game may be fading: the box is
    // drawn at full brightness all the same.
    SetBrightness(40, 40, 40);
    std::vector<uint32_t> box(size_t(layout.width) * layout.height);
    KitRenderBox(layout, StartupFailure, false, box.data());
    SetBrightness(255, 255, 255);

    // Each line, drawn on the frame with DrawTextAt on the box's background,
    // gives the same pixels as the box has there.
    const uint32_t background = box[0];
    for (int line = 0; line < 2; line++) {
        const std::string text(StartupFailure + layout.lineStart[line], size_t(layout.lineLength[line]));
        DrawRectangle(0, 0, 640, 16, background, 1);
        DrawTextAt(0, 0, text.c_str(), 0x000000, 0);
        const int w = MeasureText(text.c_str(), int(text.size()), 0);
        int inked = 0;
        for (int y = 0; y < 16; y++) {
            for (int x = 0; x < w; x++) {
                const uint32_t drawn = KitFramePixels()[y * 640 + x];
                inked += drawn != background;
                ASSERT_EQ(box[size_t(layout.textY + line * layout.lineHeight + y) * layout.width + layout.textX + x],
                          drawn)
                    << "line " << line << " at " << x << "," << y;
            }
        }
        EXPECT_GT(inked, 100) << "line " << line;
    }
}

TEST_F(MessageBoxDrawing, ALongLineBreaksBetweenWholeCharacters) {
    // 60 times "あ" and an ASCII tail: wider than a box line may be.
    std::string text;
    for (int i = 0; i < 60; i++) text += "\x82\xa0";
    text += "abc";
    KitBoxLayout layout;
    ASSERT_TRUE(KitLayOutBox(text.c_str(), MB_OK, &layout));
    ASSERT_GE(layout.lineCount, 2);
    std::string joined;
    for (int i = 0; i < layout.lineCount; i++) {
        EXPECT_EQ(layout.lineLength[i] % 2 == 1 && i + 1 < layout.lineCount, false) << "a character split on line " << i;
        const std::string line = text.substr(size_t(layout.lineStart[i]), size_t(layout.lineLength[i]));
        EXPECT_LE(MeasureText(line.c_str(), int(line.size()), 0), KitBoxTextMaxWidth);
        joined += line;
    }
    EXPECT_EQ(joined, text);
    EXPECT_LE(layout.width, layout.textX + KitBoxTextMaxWidth + 32);
}

SDL_Event Key(SDL_Keycode key, Uint32 window) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_KEYDOWN;
    e.key.windowID = window;
    e.key.keysym.sym = key;
    return e;
}
SDL_Event Button(Uint32 type, int x, int y, Uint32 window) {
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    e.button.windowID = window;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}
SDL_Event WindowEvent(Uint8 what, Uint32 window) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.windowID = window;
    return e;
}

TEST_F(MessageBoxDrawing, ClosesOnOkEnterEscapeAndItsCloseBoxOnly) {
    KitBoxLayout layout;
    ASSERT_TRUE(KitLayOutBox(StartupFailure, MB_OK | MB_ICONERROR, &layout));
    const Uint32 box = 7, game = 3;
    const int bx = layout.buttonX + 5, by = layout.buttonY + 5;
    struct Case {
        const char* what;
        SDL_Event event;
        bool pressed;
        KitBoxAnswer answer;
    };
    const Case cases[] = {
        {"Enter", Key(SDLK_RETURN, box), false, KitBoxAnswer::Close},
        {"keypad Enter", Key(SDLK_KP_ENTER, box), false, KitBoxAnswer::Close},
        {"Escape", Key(SDLK_ESCAPE, box), false, KitBoxAnswer::Close},
        {"another key", Key(SDLK_a, box), false, KitBoxAnswer::Nothing},
        {"Enter in the game's window", Key(SDLK_RETURN, game), false, KitBoxAnswer::Nothing},
        {"close box", WindowEvent(SDL_WINDOWEVENT_CLOSE, box), false, KitBoxAnswer::Close},
        {"the game's close box", WindowEvent(SDL_WINDOWEVENT_CLOSE, game), false, KitBoxAnswer::Nothing},
        {"press on OK", Button(SDL_MOUSEBUTTONDOWN, bx, by, box), false, KitBoxAnswer::Press},
        {"release on OK", Button(SDL_MOUSEBUTTONUP, bx, by, box), true, KitBoxAnswer::Close},
        {"release off OK", Button(SDL_MOUSEBUTTONUP, 2, 2, box), true, KitBoxAnswer::Release},
        {"release on OK without a press", Button(SDL_MOUSEBUTTONUP, bx, by, box), false, KitBoxAnswer::Nothing},
        {"press beside OK", Button(SDL_MOUSEBUTTONDOWN, layout.buttonX - 1, by, box), false, KitBoxAnswer::Nothing},
        {"press below OK", Button(SDL_MOUSEBUTTONDOWN, bx, layout.buttonY + layout.buttonHeight, box), false,
         KitBoxAnswer::Nothing},
    };
    for (const Case& c : cases) EXPECT_EQ(KitBoxEvent(layout, box, c.pressed, c.event), c.answer) << c.what;
}

// The platform layer's message box draws through the kit only on a display.
int PainterCalls = 0;
bool CountingPainter(void*, const char*, const char*, unsigned int) {
    ++PainterCalls;
    return true;
}

TEST(MessageBoxSeam, ThePainterIsUsedOnADisplayAndStderrWithout) {
    const char* saved = std::getenv("DISPLAY");
    const std::string display = saved ? saved : "";
    const char* savedWayland = std::getenv("WAYLAND_DISPLAY");
    const std::string wayland = savedWayland ? savedWayland : "";
    unsetenv("WAYLAND_DISPLAY");
    PlatformSetMessageBoxPainter(CountingPainter);
    PainterCalls = 0;
    setenv("DISPLAY", ":4242", 1);
    EXPECT_EQ(PlatformPosixFunctions.messageBox(nullptr, "a", "b", MB_OK), 1);
    EXPECT_EQ(PainterCalls, 1);
    unsetenv("DISPLAY");
    testing::internal::CaptureStderr();
    EXPECT_EQ(PlatformPosixFunctions.messageBox(nullptr, "\x83\x47\x83\x89\x81\x5b", "b", MB_OK), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "b: \xE3\x82\xA8\xE3\x83\xA9\xE3\x83\xBC\n");
    EXPECT_EQ(PainterCalls, 1);
    PlatformSetMessageBoxPainter(nullptr);
    if (saved) setenv("DISPLAY", display.c_str(), 1);
    if (savedWayland) setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
}

// The viewport: the frame scaled by the largest factor that fits, centred;
// the mouse mapped back lands on the frame pixel shown under it.
TEST(FrameViewport, ScalesLetterboxesAndMapsTheMouseBack) {
    struct Case {
        int w, h;
        KitViewport view;
    };
    const Case cases[] = {
        {640, 480, {0, 0, 640, 480}},
        {960, 720, {0, 0, 960, 720}},
        {1280, 720, {160, 0, 960, 720}},   // bars left and right
        {640, 600, {0, 60, 640, 480}},     // bars above and below
        {320, 240, {0, 0, 320, 240}},      // smaller than the frame
        {0, 0, {0, 0, 640, 480}},
    };
    for (const Case& c : cases) {
        const KitViewport v = KitFrameViewport(c.w, c.h);
        EXPECT_EQ(v.x, c.view.x) << c.w << "x" << c.h;
        EXPECT_EQ(v.y, c.view.y) << c.w << "x" << c.h;
        EXPECT_EQ(v.width, c.view.width) << c.w << "x" << c.h;
        EXPECT_EQ(v.height, c.view.height) << c.w << "x" << c.h;
    }
    struct Point {
        int w, h, wx, wy, fx, fy;
    };
    const Point points[] = {
        {640, 480, 17, 33, 17, 33},
        {960, 720, 480, 360, 320, 240},    // the centre
        {960, 720, 959, 719, 639, 479},    // the last pixel
        {960, 720, 1, 1, 0, 0},
        {960, 720, 395, 410, 263, 273},    // a button's middle as a person sees it
        {1280, 720, 160, 0, 0, 0},         // the picture's corner, after the bar
        {1280, 720, 100, 10, -40, 6},      // on the bar: left of the frame
        {640, 600, 320, 59, 320, -1},      // on the bar above
        {320, 240, 160, 120, 320, 240},
    };
    for (const Point& p : points) {
        int fx = 0, fy = 0;
        KitWindowToFrame(KitFrameViewport(p.w, p.h), p.wx, p.wy, &fx, &fy);
        EXPECT_EQ(fx, p.fx) << p.w << "x" << p.h << " at " << p.wx << "," << p.wy;
        EXPECT_EQ(fy, p.fy) << p.w << "x" << p.h << " at " << p.wx << "," << p.wy;
    }
}

}  // namespace
