// The SDL back end's message pump: closing the window (its close box, or the
// quit that Alt+F4 or the desktop sends) makes PumpMessages give -1, and it
// keeps giving -1, so the frame loop ends whichever frame it happens in.
#include <SDL2/SDL.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "kit/kit.h"
#include "kit/kit_headless.h"

namespace {

class SdlClose : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        KitUseHeadless(0);
        // A title of its own per case and per run: the windowed back end
        // allows one copy per title on the machine, and the cases (or another
        // checkout's tests) may run side by side.
        const std::string title = std::string(GetParam() == SDL_QUIT ? "Vantrel quit test" : "Vantrel close box test") +
                                  " " + std::to_string(getpid());
        SetWindowTitle(title.c_str());
        started = KitInit() == 0;
    }
    void TearDown() override {
        KitShutdown();
        KitUseHeadless(1);
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("SDL_AUDIODRIVER");
    }
    bool started = false;
};

TEST_P(SdlClose, PumpGivesMinusOneFromTheCloseOn) {
    if (!started) GTEST_SKIP() << "SDL cannot start with the dummy video driver";
    EXPECT_EQ(PumpMessages(), 0);
    EXPECT_EQ(PumpMessages(), 0);
    SDL_Event event;
    SDL_zero(event);
    event.type = static_cast<Uint32>(GetParam());
    if (event.type == SDL_WINDOWEVENT) {
        event.window.event = SDL_WINDOWEVENT_CLOSE;
        event.window.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(QueryMainWindowHandle()));
    }
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    EXPECT_EQ(PumpMessages(), -1);
    EXPECT_EQ(PumpMessages(), -1);  // the window stays closed
}

INSTANTIATE_TEST_SUITE_P(Events, SdlClose, ::testing::Values(int(SDL_WINDOWEVENT), int(SDL_QUIT)));

}  // namespace
