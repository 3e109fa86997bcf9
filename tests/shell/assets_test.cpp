// The shared pictures and the sound bank on real and on missing data.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "kit/kit_headless.h"
#include "shell/common_images.h"
#include "shell/sound_bank.h"

namespace {

// Each test starts the kit headless, so pictures and sounds load and draw without a real window,
// and shuts it down afterwards.
class AssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        KitUseHeadless(1);
        SetWindowTitle("Vantrel assets test");
        ASSERT_NE(KitInit(), -1);
    }
    void TearDown() override { KitShutdown(); }
};

// Copies the current 640 x 480 frame so that two drawings can be compared after the screen is
// cleared again.
std::vector<uint32_t> Frame() { return std::vector<uint32_t>(KitFramePixels(), KitFramePixels() + 640 * 480); }

struct DigitsCase {
    const char* text;
    std::vector<int> glyphs;  // drawn left to right, 15 pixels apart
};

TEST_F(AssetsTest, DigitsArePlacedFifteenPixelsApart) {
    LoadCommonImages();
    ASSERT_NE(DigitImages[0], -1) << "data/image/num.png is needed";
    const DigitsCase cases[] = {
        {"01234", {0, 1, 2, 3, 4}},
        {"12/31", {1, 2, 10, 3, 1}},
        {"23:59:07", {2, 3, 11, 5, 9, 11, 0, 7}},
        {"-12", {1, 2}},  // the minus sign takes no room
        {" 7", {7}},      // nor does a blank
        {"", {}},
    };
    for (const DigitsCase& c : cases) {
        ClearScreen(nullptr);
        DrawDigits(30, 400, c.text);
        std::vector<uint32_t> drawn = Frame();
        ClearScreen(nullptr);
        // The expected frame draws each listed glyph separately at 15-pixel steps from x 30; both
        // frames must match pixel for pixel.
        for (size_t i = 0; i < c.glyphs.size(); i++) DrawImage(30 + 15 * static_cast<int>(i), 400, DigitImages[c.glyphs[i]], 0);
        EXPECT_TRUE(drawn == Frame()) << c.text;
    }
}

TEST_F(AssetsTest, MissingDataLeavesHandlesAtMinusOneAndRunsOn) {
    // A fresh empty folder becomes the working folder so the loaders' relative data paths find
    // nothing; the previous folder is saved first and restored at the end.
    char folder[] = "/tmp/vantrel-empty-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(folder), 0);

    LoadCommonImages();
    LoadSounds();
    EXPECT_EQ(BackImage, -1);
    for (int handle : DigitImages) EXPECT_EQ(handle, -1);
    for (int handle : ButtonImages) EXPECT_EQ(handle, -1);

    ClearScreen(nullptr);
    DrawImage(0, 0, BackImage, 0);
    DrawDigits(10, 10, "12:34");
    // With every handle at -1 the draws leave the cleared frame all zero.
    for (uint32_t pixel : Frame()) ASSERT_EQ(pixel, 0u);
    // Every effect id from the button press through the drop must lack a handle.
    for (unsigned int id = SoundButtonPress; id <= SoundDrop; id++) EXPECT_EQ(GetSoundEffectHandle(id), -1) << id;
    KitHeadlessClearSoundEvents();
    // Starting music with no tracks loaded leaves the current music at -1, both before and after
    // the effect requests.
    PlayMusic(0);
    EXPECT_EQ(GetCurrentMusic(), -1);
    RequestSoundEffect(SoundDrop);
    RequestSoundEffect(SoundButtonPress);
    PlayRequestedSoundEffects();
    PlayMusic(1);
    EXPECT_EQ(GetCurrentMusic(), -1);
    // Playing the handle -1 does nothing: nothing reaches the kit's sound calls.
    EXPECT_EQ(KitHeadlessSoundEventCount(), 0);

    ASSERT_EQ(chdir(previous), 0);
    rmdir(folder);
}

}  // namespace
