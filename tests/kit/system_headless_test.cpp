// The headless back end as the game shell's tests drive it: the frame hook,
// input, clock, window state and close requests set per frame.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "file_temp_dir.h"

#include "kit/kit.h"
#include "kit/kit_file_layer.h"
#include "kit/kit_files.h"
#include "kit/kit_headless.h"

namespace {
// Fixture for most tests here: the headless back end is chosen and a title set before KitInit,
// which must return 0, and TearDown always shuts the kit down so a test's headless settings do not
// reach the next test, as ShutdownPutsEverySettingBack checks.
class Headless : public ::testing::Test {
protected:
    void SetUp() override {
        KitUseHeadless(1);
        SetWindowTitle("headless test");
        ASSERT_EQ(KitInit(), 0);
    }
    void TearDown() override { KitShutdown(); }
};

struct HookLog {
    std::vector<int> indexes;
    std::vector<int> keysSeen;   // ReadAllKeys of Space during the hook's frame
};

// Frame hook that derives one frame's input from its index, so each pump's results can be
// predicted; for frame 3 it holds Space, sets the clock to 1000 + 3 * 16 = 1048 ms, the mouse to
// (3, -3) and the buttons to 3 % 4 = 3.
void PressSpaceOnOddFrames(int frame, void* context) {
    static_cast<HookLog*>(context)->indexes.push_back(frame);
    KitHeadlessSetKey(DIK_SPACE, frame % 2);
    KitHeadlessSetMilliseconds(1000 + frame * 16);
    KitHeadlessSetMouse(frame, -frame, frame % 4);
}

// Reads after each PumpMessages see the values the hook set for that same frame, so the hook must
// run inside the pump and before it returns; the logged indexes 0 to 4 show the count starts at
// zero and rises by one per pump.
TEST_F(Headless, HookRunsAtTheStartOfEveryPumpAndSetsThatFramesInput) {
    HookLog log;
    KitHeadlessSetFrameHook(PressSpaceOnOddFrames, &log);
    for (int frame = 0; frame < 5; ++frame) {
        ASSERT_EQ(PumpMessages(), 0);
        char keys[256];
        ASSERT_EQ(ReadAllKeys(keys), 0);
        EXPECT_EQ(keys[DIK_SPACE] != 0, frame % 2 == 1) << frame;
        EXPECT_EQ(keys[DIK_ESCAPE], 0);
        EXPECT_EQ(QueryMilliseconds(0), 1000 + frame * 16);
        int x = 7, y = 7;
        ASSERT_EQ(QueryMousePosition(&x, &y), 0);
        EXPECT_EQ(x, frame);
        EXPECT_EQ(y, -frame);  // not clamped to the window
        EXPECT_EQ(ReadMouseButtons(), frame % 4);
        EXPECT_EQ(PresentFrame(), 0);
    }
    EXPECT_EQ(log.indexes, (std::vector<int>{0, 1, 2, 3, 4}));
    // One PresentFrame per loop pass, so five passes give a count of five.
    EXPECT_EQ(KitPresentedFrameCount(), 5);
}

// A close request stays in force: every later pump returns -1, not just the first, until
// KitShutdown and KitInit start a fresh run.
TEST_F(Headless, CloseRequestGivesMinusOneFromTheNextPumpOn) {
    EXPECT_EQ(PumpMessages(), 0);
    KitHeadlessRequestClose();
    EXPECT_EQ(PumpMessages(), -1);
    EXPECT_EQ(PumpMessages(), -1);
    // A new run starts open again, with the frame count from zero.
    KitShutdown();
    ASSERT_EQ(KitInit(), 0);
    EXPECT_EQ(PumpMessages(), 0);
    EXPECT_EQ(KitPresentedFrameCount(), 0);
}

void CloseAtFrameTwo(int frame, void*) {
    if (frame == 2) KitHeadlessRequestClose();
}

// The hook closes on its third call (frame index 2), and that same third pump already returns -1,
// so the close check runs after the hook.
TEST_F(Headless, CloseRequestedByTheHookReachesThatSamePump) {
    KitHeadlessSetFrameHook(CloseAtFrameTwo, nullptr);
    EXPECT_EQ(PumpMessages(), 0);
    EXPECT_EQ(PumpMessages(), 0);
    EXPECT_EQ(PumpMessages(), -1);
}

// Each failure switch affects only its own device, and clearing it makes reads succeed again.
TEST_F(Headless, ReadsFailWhileTheTestSaysSo) {
    char keys[256];
    int x, y;
    KitHeadlessFailKeyboard(1);
    EXPECT_NE(ReadAllKeys(keys), 0);
    EXPECT_EQ(QueryMousePosition(&x, &y), 0);
    KitHeadlessFailKeyboard(0);
    KitHeadlessFailMouse(1);
    EXPECT_EQ(ReadAllKeys(keys), 0);
    EXPECT_NE(QueryMousePosition(&x, &y), 0);
    KitHeadlessFailMouse(0);
    EXPECT_EQ(QueryMousePosition(&x, &y), 0);
}

TEST_F(Headless, KeysWindowActivityAndClearing) {
    char keys[256];
    KitHeadlessSetKey(DIK_ESCAPE, 1);
    // 255 is the last index of the 256-entry key table; 256 and -1 must be dropped without writing
    // outside it.
    KitHeadlessSetKey(255, 1);
    KitHeadlessSetKey(256, 1);   // out of the table: ignored
    KitHeadlessSetKey(-1, 1);
    ASSERT_EQ(ReadAllKeys(keys), 0);
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(keys[code] != 0, code == DIK_ESCAPE || code == 255) << code;
    KitHeadlessClearKeys();
    ASSERT_EQ(ReadAllKeys(keys), 0);
    for (int code = 0; code < 256; ++code) EXPECT_EQ(keys[code], 0) << code;

    EXPECT_NE(IsWindowActive(), 0);
    KitHeadlessSetActive(0);
    EXPECT_EQ(IsWindowActive(), 0);
    KitHeadlessSetActive(1);
    EXPECT_NE(IsWindowActive(), 0);
}

// The clock returns exactly the set value, even the largest int, and accepts going back to a
// smaller one.
TEST_F(Headless, ClockGivesWhatTheTestSetAcrossTheWrap) {
    KitHeadlessSetMilliseconds(0x7FFFFFFF);
    EXPECT_EQ(QueryMilliseconds(0), 0x7FFFFFFF);
    KitHeadlessSetMilliseconds(5);
    EXPECT_EQ(QueryMilliseconds(0), 5);
}

// A set date is returned field for field; passing nullptr returns to the real local time, which is
// only checked against loose ranges (second up to 60).
TEST_F(Headless, DateIsTheTestsOrTheRealLocalTime) {
    DateRecord fixed = {2031, 12, 31, 23, 59, 58};
    KitHeadlessSetDateTime(&fixed);
    DateRecord got;
    ASSERT_EQ(QueryLocalDateTime(&got), 0);
    EXPECT_EQ(std::memcmp(&got, &fixed, sizeof got), 0);
    KitHeadlessSetDateTime(nullptr);
    ASSERT_EQ(QueryLocalDateTime(&got), 0);
    EXPECT_GE(got.year, 2024);
    EXPECT_GE(got.month, 1);
    EXPECT_LE(got.month, 12);
    EXPECT_GE(got.day, 1);
    EXPECT_LE(got.day, 31);
    EXPECT_LE(got.hour, 23);
    EXPECT_LE(got.minute, 59);
    EXPECT_LE(got.second, 60);
    // A null output record is refused with -1.
    EXPECT_EQ(QueryLocalDateTime(nullptr), -1);
}

// Start-up settings calls all report success headless, and there is no window, so the handle is
// null.
TEST_F(Headless, SettingsCallsAnswerAsTheStartUpExpects) {
    EXPECT_EQ(SetDrawTarget(-2), 0);
    EXPECT_EQ(SetCursorVisible(1), 0);
    EXPECT_EQ(SetWindowedMode(1), 0);
    EXPECT_EQ(SetRunWhileInactive(1), 0);
    EXPECT_EQ(EnableLogFile(0), 0);
    EXPECT_EQ(QueryMainWindowHandle(), nullptr);
    EXPECT_NE(KitIsHeadless(), 0);
}

// The directory entered before KitInit is the one restored by KitShutdown, even though the test
// moved elsewhere in between.
TEST(HeadlessLifecycle, ShutdownRestoresTheWorkingDirectoryOfTheStart) {
    // The kit keeps the directory through the file slots, as the archive
    // reader may keep its own current directories there.
    FileTestFolder start, elsewhere;
    start.Enter();
    KitUseHeadless(1);
    ASSERT_EQ(KitInit(), 0);
    elsewhere.Enter();
    KitShutdown();
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(std::string(cwd), start.path);
}

// What the file layer sees of the kit's start and end, in order.
std::vector<std::string> LayerCalls;

// Expected order: at KitInit the layer's start call, then getDir; at KitShutdown changeDir back to
// the saved "Z:\saved", then end; the file table is restored afterwards.
TEST(HeadlessLifecycle, TheFileLayerIsSetUpFirstAndEndedLastAroundTheSavedDirectory) {
    FileFunctions saved = FileFunctionTable;
    LayerCalls.clear();
    // LayerCalls is a global, so these lambdas need no capture.
    FileFunctionTable.getDir = [](char* buffer) {
        LayerCalls.push_back("getDir");
        std::strcpy(buffer, "Z:\\saved");
        return 0;
    };
    FileFunctionTable.changeDir = [](const char* path) {
        LayerCalls.push_back(std::string("changeDir ") + path);
        return 0;
    };
    KitSetFileLayerCalls([] { LayerCalls.push_back("start"); return 0; },
                         [] { LayerCalls.push_back("end"); return 0; });
    KitUseHeadless(1);
    ASSERT_EQ(KitInit(), 0);
    EXPECT_EQ(LayerCalls, (std::vector<std::string>{"start", "getDir"}));
    KitShutdown();
    KitSetFileLayerCalls(nullptr, nullptr);
    FileFunctionTable = saved;
    EXPECT_EQ(LayerCalls, (std::vector<std::string>{"start", "getDir", "changeDir Z:\\saved", "end"}));
}

// Every setting changed here must be back at its default after KitShutdown and a new KitInit: no
// keys held, window active, clock at 0, no buttons, no close request.
TEST(HeadlessLifecycle, ShutdownPutsEverySettingBack) {
    KitUseHeadless(1);
    ASSERT_EQ(KitInit(), 0);
    KitHeadlessSetKey(DIK_SPACE, 1);
    KitHeadlessSetActive(0);
    KitHeadlessSetMilliseconds(1234);
    KitHeadlessSetMouse(1, 2, 3);
    KitHeadlessFailKeyboard(1);
    KitHeadlessRequestClose();
    KitShutdown();
    ASSERT_EQ(KitInit(), 0);
    char keys[256];
    ASSERT_EQ(ReadAllKeys(keys), 0);
    EXPECT_EQ(keys[DIK_SPACE], 0);
    EXPECT_NE(IsWindowActive(), 0);
    EXPECT_EQ(QueryMilliseconds(0), 0);
    EXPECT_EQ(ReadMouseButtons(), 0);
    EXPECT_EQ(PumpMessages(), 0);
    KitShutdown();
}
}  // namespace
