// Sound handles through the file slots, the round robin over a handle's
// buffers, and what the mixer makes of them (headless: no device).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "file_temp_dir.h"
#include "kit/kit.h"
#include "kit/kit_files.h"
#include "kit/kit_headless.h"
#include "kit/sound_bank.h"
#include "sound_fixtures.h"

namespace {
constexpr int Level = 1000;   // the constant sample value of the test sounds

class SoundBank : public ::testing::Test {
protected:
    FileTestFolder folder;

    void SetUp() override {
        KitUseHeadless(1);
        ASSERT_EQ(KitInit(), 0);
    }
    void TearDown() override { KitShutdown(); }

    // A WAVE of frames frames of the constant value level, loaded as a handle.
    int LoadConstant(int frames, int buffers = 3, int level = Level) {
        std::string name = "s" + std::to_string(counter++) + ".wav";
        folder.Write(name, MakeWave(2, 44100, 16, frames, [=](int, int) { return level; }));
        return LoadSoundFile((folder.Windows() + "\\" + name).c_str(), buffers, -1);
    }

    std::vector<int16_t> Mix(int frames) {
        std::vector<int16_t> out(static_cast<size_t>(frames) * 2, 7);
        KitSoundMix(out.data(), frames);
        return out;
    }

    std::vector<KitSoundEvent> Events() {
        const KitSoundEvent* e = KitHeadlessSoundEvents();
        return std::vector<KitSoundEvent>(e, e + KitHeadlessSoundEventCount());
    }

    int counter = 0;
};

TEST_F(SoundBank, LoadsThroughTheFileSlotsAndRefusesWhatItCannotRead) {
    int handle = LoadConstant(100);
    EXPECT_GE(handle, 0);
    EXPECT_EQ(LoadSoundFile((folder.Windows() + "\\missing.wav").c_str(), 3, -1), -1);
    folder.Write("bad.wav", "RIFF\x10\0\0\0WAVEdata\xff\xff\xff\xff");
    EXPECT_EQ(LoadSoundFile((folder.Windows() + "\\bad.wav").c_str(), 3, -1), -1);
    folder.Write("empty.ogg", "");
    EXPECT_EQ(LoadSoundFile((folder.Windows() + "\\empty.ogg").c_str(), 3, -1), -1);
    EXPECT_EQ(LoadSoundFile(nullptr, 3, -1), -1);
}

TEST_F(SoundBank, WithoutFileSlotsNothingLoads) {
    FileFunctions saved = FileFunctionTable;
    FileFunctionTable = FileFunctions{};
    EXPECT_EQ(LoadConstant(100), -1);
    FileFunctionTable = saved;
    EXPECT_GE(LoadConstant(100), 0);
}

TEST_F(SoundBank, StartsTakeTheThreeBuffersInTurnAndAFourthCutsTheOldest) {
    int handle = LoadConstant(44100);
    ASSERT_GE(handle, 0);
    KitHeadlessClearSoundEvents();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(StartSound(handle, KitPlayOnce, 1), 0);
    std::vector<KitSoundEvent> events = Events();
    ASSERT_EQ(events.size(), 4u);
    const int buffers[4] = {0, 1, 2, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(events[i].kind, 0);
        EXPECT_EQ(events[i].handle, handle);
        EXPECT_EQ(events[i].buffer, buffers[i]) << i;
        EXPECT_EQ(events[i].playType, KitPlayOnce);
    }
    // Three copies sound, not four: the fourth took the first one's buffer.
    std::vector<int16_t> mixed = Mix(64);
    for (int16_t s : mixed) ASSERT_EQ(s, 3 * Level);
}

TEST_F(SoundBank, TheCutBufferStartsAgainFromItsBeginning) {
    // 100 frames: three starts, 60 frames played, then a fourth start. The
    // restarted buffer sounds for 100 more frames, the other two for 40.
    int handle = LoadConstant(100);
    for (int i = 0; i < 3; ++i) StartSound(handle, KitPlayOnce, 1);
    Mix(60);
    StartSound(handle, KitPlayOnce, 1);
    std::vector<int16_t> mixed = Mix(120);
    EXPECT_EQ(mixed[0], 3 * Level);
    EXPECT_EQ(mixed[39 * 2], 3 * Level);
    EXPECT_EQ(mixed[40 * 2], Level);
    EXPECT_EQ(mixed[99 * 2], Level);
    EXPECT_EQ(mixed[100 * 2], 0);
    EXPECT_EQ(KitIsSoundPlaying(handle), 0);
}

TEST_F(SoundBank, OnceEndsAfterItsLengthAndLoopGoesOn) {
    int once = LoadConstant(50);
    int loop = LoadConstant(30, 3, -Level);
    StartSound(once, KitPlayOnce, 1);
    StartSound(loop, KitPlayLoop, 1);
    std::vector<int16_t> mixed = Mix(100);
    for (int f = 0; f < 100; ++f) {
        int expected = (f < 50 ? Level : 0) - Level;
        ASSERT_EQ(mixed[f * 2], expected) << f;
        ASSERT_EQ(mixed[f * 2 + 1], expected) << f;
    }
    EXPECT_EQ(KitIsSoundPlaying(once), 0);
    EXPECT_NE(KitIsSoundPlaying(loop), 0);
}

TEST_F(SoundBank, HeadlessSoundsPlayOnTheTestsClock) {
    // One second at 44.1 kHz: still sounding after 999 ms, over after 1000.
    int once = LoadConstant(44100);
    int loop = LoadConstant(44100);
    KitHeadlessSetMilliseconds(5000);
    StartSound(once, KitPlayOnce, 1);
    StartSound(loop, KitPlayLoop, 1);
    KitHeadlessSetMilliseconds(5999);
    EXPECT_NE(KitIsSoundPlaying(once), 0);
    KitHeadlessSetMilliseconds(6000);
    EXPECT_EQ(KitIsSoundPlaying(once), 0);
    KitHeadlessSetMilliseconds(60000);
    EXPECT_NE(KitIsSoundPlaying(loop), 0);
    // Across the counter's wrap the clock still runs forward.
    StartSound(once, KitPlayOnce, 1);
    KitHeadlessSetMilliseconds(0x7FFFFFFF - 100);
    StartSound(once, KitPlayOnce, 1);
    KitHeadlessSetMilliseconds(400);
    EXPECT_NE(KitIsSoundPlaying(once), 0);
    KitHeadlessSetMilliseconds(1000);
    EXPECT_EQ(KitIsSoundPlaying(once), 0);
}

TEST_F(SoundBank, StopSilencesEveryBufferOfTheHandleOnly) {
    int a = LoadConstant(1000);
    int b = LoadConstant(1000);
    StartSound(a, KitPlayLoop, 1);
    StartSound(a, KitPlayOnce, 1);
    StartSound(b, KitPlayOnce, 1);
    KitHeadlessClearSoundEvents();
    EXPECT_EQ(StopSound(a), 0);
    EXPECT_EQ(KitIsSoundPlaying(a), 0);
    EXPECT_NE(KitIsSoundPlaying(b), 0);
    EXPECT_EQ(Mix(10)[0], Level);
    std::vector<KitSoundEvent> events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, 1);
    EXPECT_EQ(events[0].handle, a);
    EXPECT_EQ(events[0].buffer, -1);
}

TEST_F(SoundBank, BufferCountSetsHowManyCopiesOverlap) {
    struct Case {
        int asked, copies;
    } cases[] = {{1, 1}, {2, 2}, {3, 3}, {0, 3}, {-1, 3}, {7, 3}};
    for (const Case& c : cases) {
        int handle = LoadConstant(1000, c.asked);
        ASSERT_GE(handle, 0);
        KitHeadlessClearSoundEvents();
        for (int i = 0; i < 5; ++i) StartSound(handle, KitPlayOnce, 1);
        EXPECT_EQ(Mix(4)[0], c.copies * Level) << c.asked;
        std::vector<KitSoundEvent> events = Events();
        ASSERT_EQ(events.size(), 5u);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(events[i].buffer, i % c.copies) << c.asked;
        StopSound(handle);
    }
}

TEST_F(SoundBank, MixingSaturatesInsteadOfWrapping) {
    int loud = LoadConstant(100, 3, 30000);
    int low = LoadConstant(100, 3, -30000);
    StartSound(loud, KitPlayOnce, 1);
    StartSound(loud, KitPlayOnce, 1);
    EXPECT_EQ(Mix(5)[0], 32767);
    StopSound(loud);
    StartSound(low, KitPlayOnce, 1);
    StartSound(low, KitPlayOnce, 1);
    EXPECT_EQ(Mix(5)[0], -32768);
}

TEST_F(SoundBank, InvalidHandlesDoNothing) {
    KitHeadlessClearSoundEvents();
    for (int handle : {-1, 9999, KitMaxSounds, 5}) {
        EXPECT_EQ(StartSound(handle, KitPlayLoop, 1), -1) << handle;
        EXPECT_EQ(StopSound(handle), -1) << handle;
        EXPECT_EQ(KitIsSoundPlaying(handle), 0);
    }
    EXPECT_EQ(KitHeadlessSoundEventCount(), 0);
    EXPECT_EQ(Mix(8)[0], 0);
}

TEST_F(SoundBank, ShutdownReleasesEverySound) {
    int handle = LoadConstant(100);
    StartSound(handle, KitPlayLoop, 1);
    KitShutdown();
    EXPECT_EQ(StartSound(handle, KitPlayLoop, 1), -1);
    EXPECT_EQ(Mix(8)[0], 0);
    ASSERT_EQ(KitInit(), 0);
}

TEST_F(SoundBank, StartWithoutFromStartGoesOnWhereTheBufferStopped) {
    int handle = LoadConstant(100, 1);
    StartSound(handle, KitPlayOnce, 1);
    Mix(70);
    StopSound(handle);
    StartSound(handle, KitPlayOnce, 0);
    std::vector<int16_t> mixed = Mix(40);
    EXPECT_EQ(mixed[29 * 2], Level);
    EXPECT_EQ(mixed[30 * 2], 0);
}
}  // namespace
