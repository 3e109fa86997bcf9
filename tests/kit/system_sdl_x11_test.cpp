// The SDL back end in a real X window, on an X server of the test's own
// (Xvfb, skipped where it is not installed): a window destroyed from outside
// ends the loop like a close instead of the program, and a window that was
// made larger shows the frame scaled and maps the mouse through the same scale;
// the kit's message box closes without leaving X errors that end the program
// and gives the focus back to the game's window, and while a box waits the
// game's window shows its last frame where an earlier box was; a press
// shorter than a frame is read once.
#include <gtest/gtest.h>

// After gtest: Xlib's macros (None, Bool) would clash with its names.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "kit/backend_sdl.h"
#include "kit/kit.h"
#include "kit/kit_headless.h"
#include "platform/platform.h"

namespace {

pid_t Server = -1;
std::string ServerDisplay;

// Starts Xvfb on a free display number; "" when it cannot.
std::string StartServer() {
    int fds[2];
    if (pipe(fds) != 0) return "";
    Server = fork();
    if (Server == 0) {
        close(fds[0]);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        const std::string fd = std::to_string(fds[1]);
        // -noreset: the tests connect one after another, and a server that
        // resets as its last client leaves refuses the next one meanwhile.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    pollfd p = {fds[0], POLLIN, 0};
    while (poll(&p, 1, 10000) > 0) {
        char c;
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    return number.empty() ? "" : ":" + number;
}

class RealWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ServerDisplay = StartServer(); }
    static void TearDownTestSuite() {
        if (Server > 0) {
            kill(Server, SIGTERM);
            waitpid(Server, nullptr, 0);
        }
        Server = -1;
    }
    void SetUp() override {
        if (ServerDisplay.empty()) GTEST_SKIP() << "no Xvfb to open a real window on";
        const char* d = std::getenv("DISPLAY");
        savedDisplay = d ? d : "";
        hadDisplay = d != nullptr;
        setenv("DISPLAY", ServerDisplay.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        KitUseHeadless(0);
        // The windowed back end allows one copy per title on the machine: a
        // title of this run's own keeps another checkout's tests out of its way.
        const std::string title = std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                                  " " + std::to_string(getpid());
        SetWindowTitle(title.c_str());
        ASSERT_EQ(KitInit(), 0) << SDL_GetError();
        other = XOpenDisplay(ServerDisplay.c_str());
        ASSERT_NE(other, nullptr);
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(static_cast<SDL_Window*>(QueryMainWindowHandle()), &info));
        window = info.info.x11.window;
    }
    void TearDown() override {
        if (ServerDisplay.empty()) return;
        KitShutdown();
        if (other) XCloseDisplay(other);
        KitUseHeadless(1);
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("SDL_AUDIODRIVER");
        if (hadDisplay) {
            setenv("DISPLAY", savedDisplay.c_str(), 1);
        } else {
            unsetenv("DISPLAY");
        }
    }
    // Frames until the condition holds (at most about two seconds).
    template <typename F>
    bool FramesUntil(F done) {
        for (int i = 0; i < 120; i++) {
            if (done()) return true;
            PumpMessages();
            PresentFrame();
        }
        return done();
    }

    Display* other = nullptr;  // another client of the same server, as a window manager or xdotool is
    ::Window window = 0;
    std::string savedDisplay;
    bool hadDisplay = false;
};

TEST_F(RealWindow, DestroyedFromOutsideEndsTheLoopLikeAClose) {
    EXPECT_EQ(PumpMessages(), 0);
    PresentFrame();
    XDestroyWindow(other, window);
    XSync(other, False);
    // Drawing into the window that is gone must not end the program; the
    // pump reports the close and keeps reporting it.
    int pumped = 0;
    for (int i = 0; i < 120 && pumped == 0; i++) {
        ClearScreen(nullptr);
        PresentFrame();
        pumped = PumpMessages();
    }
    EXPECT_EQ(pumped, -1);
    EXPECT_EQ(PumpMessages(), -1);
}

TEST_F(RealWindow, AScaledWindowShowsAndClicksTheSameFramePixels) {
    XMoveResizeWindow(other, window, 0, 0, 960, 720);
    XSync(other, False);
    ASSERT_TRUE(FramesUntil([] {
        int w = 0, h = 0;
        SDL_GetWindowSize(static_cast<SDL_Window*>(QueryMainWindowHandle()), &w, &h);
        return w == 960 && h == 720;
    }));
    // A red patch on black around frame pixel (263, 273).
    ClearScreen(nullptr);
    DrawRectangle(250, 260, 280, 290, PackColor(255, 0, 0), 1);
    PresentFrame();
    XSync(other, False);
    auto windowPixel = [&](int x, int y) {
        XImage* image = XGetImage(other, window, x, y, 1, 1, AllPlanes, ZPixmap);
        unsigned long pixel = image ? XGetPixel(image, 0, 0) : 0;
        if (image) XDestroyImage(image);
        return pixel & 0xFFFFFF;
    };
    EXPECT_EQ(windowPixel(395, 410), 0xFF0000u);  // 1.5 times (263, 273)
    EXPECT_EQ(windowPixel(263, 273), 0x000000u);  // where the unscaled frame would have it

    XWarpPointer(other, None, window, 0, 0, 0, 0, 395, 410);
    XSync(other, False);
    int x = -1, y = -1;
    ASSERT_TRUE(FramesUntil([&] { return QueryMousePosition(&x, &y) == 0 && x == 263 && y == 273; }))
        << "the mouse reads " << x << "," << y;
}

// The top-level window with this name, or 0.
::Window FindNamed(Display* display, const char* name) {
    ::Window root, parent, *children = nullptr, found = 0;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
    for (unsigned int i = 0; i < count && found == 0; i++) {
        char* title = nullptr;
        if (XFetchName(display, children[i], &title) && title != nullptr) {
            if (std::strcmp(title, name) == 0) found = children[i];
            XFree(title);
        }
    }
    if (children) XFree(children);
    return found;
}

// Another client closes each box named, in turn, with its close box, as a
// window manager would, once the box has taken the input focus (or after five
// seconds without it). whileOpen, when given, runs with each box found before
// it is closed.
struct BoxCloser {
    std::atomic<::Window> box{0};        // the box found last
    std::atomic<bool> hadFocus{false};  // every box found took the focus
    std::thread thread;

    void Start(std::vector<std::string> names = {"box under test"},
               std::function<void(Display*, size_t, ::Window)> whileOpen = nullptr) {
        thread = std::thread([this, names, whileOpen] {
            Display* d = XOpenDisplay(ServerDisplay.c_str());
            if (d == nullptr) return;
            bool allFocused = true;
            for (size_t n = 0; n < names.size(); n++) {
                ::Window found = 0;
                for (int i = 0; i < 100 && found == 0; i++) {
                    found = FindNamed(d, names[n].c_str());
                    if (found == 0) usleep(50000);
                }
                box = found;
                if (found == 0) break;
                bool focused = false;
                for (int i = 0; i < 100 && !focused; i++) {
                    ::Window focus = 0;
                    int revert = 0;
                    XGetInputFocus(d, &focus, &revert);
                    focused = focus == found;
                    if (!focused) usleep(50000);
                }
                allFocused = allFocused && focused;
                if (whileOpen) whileOpen(d, n, found);
                usleep(200000);
                XEvent close = {};
                close.xclient.type = ClientMessage;
                close.xclient.window = found;
                close.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
                close.xclient.format = 32;
                close.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
                close.xclient.data.l[1] = CurrentTime;
                XSendEvent(d, found, False, NoEventMask, &close);
                XSync(d, False);
            }
            hadFocus = allFocused && box != 0;
            XCloseDisplay(d);
        });
    }
    void Join() { thread.join(); }
};

// A window's place on the screen.
struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool Holds(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

ScreenRect PlaceOf(Display* d, ::Window w) {
    ScreenRect r;
    XWindowAttributes a;
    ::Window child = 0;
    if (XGetWindowAttributes(d, w, &a) &&
        XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &r.x, &r.y, &child)) {
        r.width = a.width;
        r.height = a.height;
    }
    return r;
}

TEST_F(RealWindow, AClosedMessageBoxLeavesNoFatalErrorAboutItsWindow) {
    KitBoxLayout probe;
    if (!KitLayOutBox("A", MB_OK, &probe)) GTEST_SKIP() << "no Japanese font on this machine";
    BoxCloser closer;
    closer.Start();
    EXPECT_TRUE(KitShowMessageBox(QueryMainWindowHandle(), "A", "box under test", MB_OK));
    closer.Join();
    const ::Window box = closer.box;
    ASSERT_NE(box, 0u);
    // An event sent to the box's window after it is gone, as SDL's own wake-up
    // may be when the server destroys the window first: the error it gets
    // must not end the program.
    XEvent late = {};
    late.xclient.type = ClientMessage;
    late.xclient.window = box;
    late.xclient.message_type = XInternAtom(other, "WM_PROTOCOLS", False);
    late.xclient.format = 32;
    XSendEvent(other, box, False, NoEventMask, &late);
    XSync(other, False);
    // The game's window is still there and open.
    EXPECT_EQ(PumpMessages(), 0);
}

// With no window manager to do it, the box gives the input focus back to the
// game's window when it closes: an inactive game reads no clicks.
TEST_F(RealWindow, AClosedMessageBoxGivesTheFocusBackToTheGameWindow) {
    KitBoxLayout probe;
    if (!KitLayOutBox("A", MB_OK, &probe)) GTEST_SKIP() << "no Japanese font on this machine";
    XSetInputFocus(other, window, RevertToParent, CurrentTime);
    XSync(other, False);
    ASSERT_TRUE(FramesUntil([] { return IsWindowActive() != 0; }));
    BoxCloser closer;
    closer.Start();
    EXPECT_TRUE(KitShowMessageBox(QueryMainWindowHandle(), "A", "box under test", MB_OK));
    closer.Join();
    ASSERT_TRUE(closer.hadFocus) << "the box never took the focus";
    EXPECT_TRUE(FramesUntil([&] {
        ::Window focus = 0;
        int revert = 0;
        XGetInputFocus(other, &focus, &revert);
        return focus == window && IsWindowActive() != 0;
    }));
}

// While a box waits, the game's window shows its last frame wherever it is
// uncovered: a second, narrower box must not leave pieces of the first beside
// it, which nothing else redraws where no compositing window manager keeps
// the window's pixels.
TEST_F(RealWindow, ASecondMessageBoxLeavesNoPieceOfTheFirst) {
    const char wide[] = "The first box, which is wider than the second one";
    const char narrow[] = "Second box";
    KitBoxLayout first, second;
    if (!KitLayOutBox(wide, MB_OK, &first) || !KitLayOutBox(narrow, MB_OK, &second))
        GTEST_SKIP() << "no Japanese font on this machine";
    ASSERT_GT(first.width, second.width);
    const unsigned long green = 0x00A050;
    ClearScreen(nullptr);
    DrawRectangle(0, 0, 640, 480, PackColor(0, 0xA0, 0x50), 1);
    PresentFrame();
    XSync(other, False);
    const ScreenRect game = PlaceOf(other, window);

    ScreenRect firstPlace;
    int checked = 0, stale = -1;
    BoxCloser closer;
    closer.Start({"first box", "second box"}, [&](Display* d, size_t n, ::Window box) {
        const ScreenRect place = PlaceOf(d, box);
        if (n == 0) {
            firstPlace = place;
            return;
        }
        // The first box's area beside the second, inside the game's window,
        // until it all shows the frame again (at most about five seconds).
        for (int tries = 0; tries < 100 && stale != 0; tries++) {
            if (tries > 0) usleep(50000);
            XImage* image = XGetImage(d, DefaultRootWindow(d), firstPlace.x, firstPlace.y, unsigned(firstPlace.width),
                                      unsigned(firstPlace.height), AllPlanes, ZPixmap);
            if (image == nullptr) continue;
            checked = 0;
            stale = 0;
            for (int y = 0; y < firstPlace.height; y++) {
                for (int x = 0; x < firstPlace.width; x++) {
                    const int sx = firstPlace.x + x, sy = firstPlace.y + y;
                    if (place.Holds(sx, sy) || !game.Holds(sx, sy)) continue;
                    checked++;
                    if ((XGetPixel(image, x, y) & 0xFFFFFF) != green) stale++;
                }
            }
            XDestroyImage(image);
        }
    });
    EXPECT_TRUE(KitShowMessageBox(QueryMainWindowHandle(), wide, "first box", MB_OK | MB_ICONEXCLAMATION));
    EXPECT_TRUE(KitShowMessageBox(QueryMainWindowHandle(), narrow, "second box", MB_OK | MB_ICONEXCLAMATION));
    closer.Join();
    ASSERT_NE(closer.box, 0u) << "a box never showed";
    EXPECT_GT(checked, 0) << "the first box lay nowhere beside the second over the game";
    EXPECT_EQ(stale, 0) << "pixels of " << checked << " still show the first box";
}

// A press and release that both come between two reads of the input (a
// quick click, a click sent by a tool, a slow frame) reads as down once.
TEST_F(RealWindow, APressAndReleaseBetweenTwoReadsReadsAsDownOnce) {
    const ::Window root = DefaultRootWindow(other);
    auto send = [&](int type, unsigned int detail) {
        XEvent e = {};
        if (type == ButtonPress || type == ButtonRelease) {
            e.xbutton = XButtonEvent{type, 0, True, other, window, root, 0, CurrentTime, 20, 20, 20, 20, 0, detail, True};
        } else {
            e.xkey = XKeyEvent{type, 0, True, other, window, root, 0, CurrentTime, 20, 20, 20, 20, 0, detail, True};
        }
        XSendEvent(other, window, False, NoEventMask, &e);
    };
    auto spaceDown = [] {
        char keys[256] = {};
        return ReadAllKeys(keys) == 0 && keys[DIK_SPACE] != 0;
    };
    auto leftDown = [] { return (ReadMouseButtons() & 1) != 0; };
    auto rightDown = [] { return (ReadMouseButtons() & 2) != 0; };
    struct Case {
        const char* what;
        int press, release;
        unsigned int detail;
        std::function<bool()> down;
    };
    const Case cases[] = {
        {"Space", KeyPress, KeyRelease, XKeysymToKeycode(other, XK_space), spaceDown},
        {"left button", ButtonPress, ButtonRelease, Button1, leftDown},
        {"right button", ButtonPress, ButtonRelease, Button3, rightDown},
    };
    // SDL drops a click that comes within moments of the window getting the
    // focus (taking it for the click that activated the window); this window
    // may get it from the server just now, so such a click is let through.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    for (const Case& c : cases) {
        EXPECT_EQ(PumpMessages(), 0);
        EXPECT_FALSE(c.down()) << c.what << " is down before the press";
        send(c.press, c.detail);
        send(c.release, c.detail);
        XSync(other, False);
        bool seen = false;
        for (int i = 0; i < 120 && !seen; i++) {
            PumpMessages();
            seen = c.down();
            PresentFrame();
        }
        EXPECT_TRUE(seen) << c.what;
        // Once only: the press is over.
        PumpMessages();
        EXPECT_FALSE(c.down()) << c.what;
    }
    SDL_ResetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH);
}

}  // namespace
