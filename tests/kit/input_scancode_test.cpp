// SDL's scancodes become the kit's key codes (DirectInput scan codes), which
// the game indexes its key table with.
#include <SDL2/SDL_scancode.h>

#include <set>

#include <gtest/gtest.h>

#include "kit/input_scancode.h"
#include "kit/kit.h"

namespace {
// Each case pairs an SDL scancode with the code the game expects, mostly given as plain numbers.
TEST(ScancodeMap, KeysTheGameAndPlayersUseHaveTheirDirectInputCodes) {
    struct Case {
        SDL_Scancode sdl;
        int code;
    } cases[] = {
        {SDL_SCANCODE_ESCAPE, DIK_ESCAPE}, {SDL_SCANCODE_SPACE, DIK_SPACE}, {SDL_SCANCODE_RETURN, 28},
        {SDL_SCANCODE_A, 30}, {SDL_SCANCODE_Z, 44}, {SDL_SCANCODE_Q, 16}, {SDL_SCANCODE_P, 25},
        {SDL_SCANCODE_M, 50}, {SDL_SCANCODE_L, 38}, {SDL_SCANCODE_1, 2}, {SDL_SCANCODE_9, 10},
        {SDL_SCANCODE_0, 11}, {SDL_SCANCODE_UP, 200}, {SDL_SCANCODE_DOWN, 208}, {SDL_SCANCODE_LEFT, 203},
        {SDL_SCANCODE_RIGHT, 205}, {SDL_SCANCODE_KP_ENTER, 156}, {SDL_SCANCODE_F1, 59}, {SDL_SCANCODE_F12, 88},
        {SDL_SCANCODE_LSHIFT, 42}, {SDL_SCANCODE_BACKSPACE, 14},
    };
    for (const Case& c : cases) EXPECT_EQ(KitScancodeToKeyCode(c.sdl), c.code) << "scancode " << c.sdl;
}

TEST(ScancodeMap, EveryLetterAndDigitHasACodeOfItsOwn) {
    std::set<int> codes;
    // SDL numbers A through Z and then 1 through 0 in one run, so this loop covers 36 keys.
    for (int sc = SDL_SCANCODE_A; sc <= SDL_SCANCODE_0; ++sc) {
        int code = KitScancodeToKeyCode(sc);
        EXPECT_GT(code, 0) << sc;
        EXPECT_LT(code, 256) << sc;
        // insert returns false in second when the code is already present, which flags a shared
        // code.
        EXPECT_TRUE(codes.insert(code).second) << "two keys share code " << code;
    }
    EXPECT_EQ(codes.size(), 36u);
}

TEST(ScancodeMap, UnknownAndOutOfRangeScancodesHaveNoCode) {
    EXPECT_EQ(KitScancodeToKeyCode(SDL_SCANCODE_UNKNOWN), 0);
    // Negative, past-the-end and far-out-of-range scancodes must all give 0, so the map checks its
    // range before indexing.
    EXPECT_EQ(KitScancodeToKeyCode(-1), 0);
    EXPECT_EQ(KitScancodeToKeyCode(SDL_NUM_SCANCODES), 0);
    EXPECT_EQ(KitScancodeToKeyCode(100000), 0);
}
}  // namespace
