// Sound handles through the file slots, the round robin over a handle's
// buffers, and what the mixer makes of them (headless: no device).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "file_temp_dir.h"
#include "kit/kit.h"
#include "kit/kit_files.h"
#include "kit/kit_headless.h"
#include "kit/sound_bank.h"
#include "kit/sound_decode.h"
#include "sound_fixtures.h"

namespace {
struct Decoded {
    std::vector<int16_t> samples;
    int64_t frames = 0;
};

// Decodes the file's bytes with KitDecodeSound and copies the result into d, which is left
// untouched on failure; the decoder's buffer is released here with std::free, so d owns a copy of
// its own.
int DecodeInto(const std::string& file, Decoded* d) {
    KitDecodedSound sound;
    if (KitDecodeSound(reinterpret_cast<const uint8_t*>(file.data()), file.size(), &sound) != 0) return -1;
    d->frames = sound.frames;
    // Decoded sound is interleaved stereo, so frames frames hold frames * 2 samples.
    d->samples.assign(sound.samples, sound.samples + sound.frames * 2);
    std::free(sound.samples);
    return 0;
}

// Kept small so that three or four overlapping copies add up exactly, with no limiting, and tests
// can compare sums like 3 * Level for equality.
constexpr int Level = 1000;   // the constant sample value of the test sounds

// Every test runs on a fresh headless kit: SetUp initialises it and TearDown shuts it down, so
// handles and the event log never carry over between tests.
class SoundBank : public ::testing::Test {
protected:
    FileTestFolder folder;

    void SetUp() override {
        // Chosen before KitInit, so the kit starts without a sound device and the tests drive the
        // mixer through KitSoundMix.
        KitUseHeadless(1);
        ASSERT_EQ(KitInit(), 0);
    }
    void TearDown() override { KitShutdown(); }

    // A WAVE of frames frames of the constant value level, loaded as a handle.
    int LoadConstant(int frames, int buffers = 3, int level = Level) {
        // The counter gives every load its own file name, so no load in a test overwrites a file
        // an earlier one used.
        std::string name = "s" + std::to_string(counter++) + ".wav";
        folder.Write(name, MakeWave(2, 44100, 16, frames, [=](int, int) { return level; }));
        return LoadSoundFile((folder.Windows() + "\\" + name).c_str(), buffers, -1);
    }

    int LoadFile(const std::string& bytes, int buffers = 3) {
        std::string name = "f" + std::to_string(counter++);
        folder.Write(name, bytes);
        return LoadSoundFile((folder.Windows() + "\\" + name).c_str(), buffers, -1);
    }

    std::vector<int16_t> Mix(int frames) {
        // Prefilled with 7 rather than 0, so the expected zeros in silent stretches show that the
        // mixer writes every sample it is asked for.
        std::vector<int16_t> out(static_cast<size_t>(frames) * 2, 7);
        KitSoundMix(out.data(), frames);
        return out;
    }

    std::vector<KitSoundEvent> Events() {
        // Copies the log into a vector, so the events can still be indexed after later calls add
        // to it.
        const KitSoundEvent* e = KitHeadlessSoundEvents();
        return std::vector<KitSoundEvent>(e, e + KitHeadlessSoundEventCount());
    }

    int counter = 0;
};

TEST_F(SoundBank, LoadsThroughTheFileSlotsAndRefusesWhatItCannotRead) {
    int handle = LoadConstant(100);
    EXPECT_GE(handle, 0);
    EXPECT_EQ(LoadSoundFile((folder.Windows() + "\\missing.wav").c_str(), 3, -1), -1);
    // The data chunk claims 0xFFFFFFFF bytes in a file of a few dozen, so the decoder must refuse
    // it.
    folder.Write("bad.wav", "RIFF\x10\0\0\0WAVEdata\xff\xff\xff\xff");
    EXPECT_EQ(LoadSoundFile((folder.Windows() + "\\bad.wav").c_str(), 3, -1), -1);
    folder.Write("empty.ogg", "");
    EXPECT_EQ(LoadSoundFile((folder.Windows() + "\\empty.ogg").c_str(), 3, -1), -1);
    EXPECT_EQ(LoadSoundFile(nullptr, 3, -1), -1);
}

TEST_F(SoundBank, WithoutFileSlotsNothingLoads) {
    // With the table emptied no file can be opened, so even a valid sound fails; restoring it
    // afterwards lets the same load succeed.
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
    // Round robin over three buffers: the fourth start wraps back to buffer 0 and restarts it.
    const int buffers[4] = {0, 1, 2, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(events[i].kind, 0);
        EXPECT_EQ(events[i].handle, handle);
        EXPECT_EQ(events[i].buffer, buffers[i]) << i;
        EXPECT_EQ(events[i].playType, KitPlayOnce);
    }
    // Three copies sound, not four: the fourth took the first one's buffer.
    std::vector<int16_t> mixed = Mix(64);
    // Buffer 0 was restarted rather than doubled, so only three copies sum: 3 * 1000 = 3000 in
    // every sample.
    for (int16_t s : mixed) ASSERT_EQ(s, 3 * Level);
}

// Traced: after Mix(60), buffers 1 and 2 have 40 frames left and the restarted buffer 0 has 100,
// so frames 0 to 39 carry 3000, frames 40 to 99 carry 1000, and frame 100 is silent.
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
        // The once sound adds +1000 for 50 frames and the loop adds -1000 throughout, giving 0 for
        // frames 0 to 49 and -1000 from frame 50 on.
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
    // 44100 frames at 44.1 kHz last 1000 ms: started at 5000, the sound is still playing at 5999
    // and over at 6000.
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
    // From 0x7FFFFFFF - 100 to 400 is about 500 ms across the wrap, so the sound still plays; at
    // 1000 about 1100 ms have passed, more than its one second.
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
    // One stop event of kind 1 covers both of a's buffers, which the event log shows as buffer -1.
    EXPECT_EQ(StopSound(a), 0);
    EXPECT_EQ(KitIsSoundPlaying(a), 0);
    EXPECT_NE(KitIsSoundPlaying(b), 0);
    // Only b remains in the mix, so the sample is a single 1000.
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
        // Five starts cycle through the buffers: with 2 buffers they take 0, 1, 0, 1, 0.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(events[i].buffer, i % c.copies) << c.asked;
        StopSound(handle);
    }
}

// Each channel's phase is shifted by its index in radians, so left and right differ; an amplitude
// of 1.0 reaches ±32767.
std::string Sine(double amplitude, double freq, int frames) {
    return MakeWave(2, 44100, 16, frames, [=](int f, int c) {
        return static_cast<int>(std::lrint(amplitude * 32767 * std::sin(2 * M_PI * freq * f / 44100 + c)));
    });
}

TEST_F(SoundBank, OverlappingFullScaleSoundsAreLimitedNotClipped) {
    // Three copies of a full-scale tone and a full-scale constant at once:
    // their sum is four times full scale, yet no sample reaches full scale,
    // while the mix stays loud.
    int tone = LoadFile(Sine(1.0, 440, 22050));
    int loud = LoadConstant(22050, 3, 32767);
    int low = LoadConstant(22050, 3, -32768);
    StartSound(loud, KitPlayOnce, 1);
    // Mixing 37 frames between starts staggers the three tone copies, so they overlap without
    // being in phase.
    for (int i = 0; i < 3; ++i) {
        StartSound(tone, KitPlayOnce, 1);
        Mix(37);
    }
    std::vector<int16_t> mixed = Mix(22050);
    StartSound(low, KitPlayOnce, 1);
    StartSound(low, KitPlayOnce, 1);
    std::vector<int16_t> negative = Mix(22050);
    mixed.insert(mixed.end(), negative.begin(), negative.end());
    int peak = 0;
    for (int16_t s : mixed) {
        // The bounds are strict, so a sample sitting at full scale fails just as clipping would.
        ASSERT_LT(s, 32767);
        ASSERT_GT(s, -32767);
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    // Above 29000, so the limiting keeps the mix close to full scale instead of turning it far
    // down.
    EXPECT_GT(peak, 29000);
}

TEST_F(SoundBank, SoundsBelowTheLimitPassUnchangedAndSoDoLaterOnes) {
    // A tone at the music's peak level comes through sample for sample; after
    // a limited overlap the gain comes back within a second.
    std::string file = Sine(0.88, 523, 44100);
    int tone = LoadFile(file);
    Decoded source;
    ASSERT_EQ(DecodeInto(file, &source), 0);
    StartSound(tone, KitPlayOnce, 1);
    // At amplitude 0.88 the tone stays below the limit, so the mix equals the decode exactly and
    // the gain is 1.
    EXPECT_TRUE(Mix(44100) == source.samples);
    int loud = LoadConstant(4410, 3, 32767);
    StartSound(loud, KitPlayOnce, 1);
    StartSound(loud, KitPlayOnce, 1);
    // Two full-scale copies for 4410 frames set the limiter working; the following second of
    // silence gives its gain time to come back before the tone plays again.
    Mix(4410);
    Mix(44100);
    StartSound(tone, KitPlayOnce, 1);
    EXPECT_TRUE(Mix(44100) == source.samples);
}

// A 44.1 kHz stereo Ogg of two quiet tones, the kind of file music is.
std::string Music(int frames) {
    // At amplitude 0.3, with 220 Hz on the left and 330 Hz on the right.
    return MakeOgg(2, 44100, frames, [](int f, int c) {
        return 0.3f * static_cast<float>(std::sin(2 * M_PI * (c ? 330.0 : 220.0) * f / 44100));
    });
}

TEST_F(SoundBank, MusicPlaysOnceExactlyAsItsWholeDecode) {
    std::string ogg = Music(30000);
    Decoded whole;
    ASSERT_EQ(DecodeInto(ogg, &whole), 0);
    int handle = LoadFile(ogg);
    ASSERT_GE(handle, 0);
    StartSound(handle, KitPlayOnce, 1);
    // The 500 extra frames check that nothing sounds once the music has ended.
    std::vector<int16_t> mixed = Mix(static_cast<int>(whole.frames) + 500);
    for (int64_t i = 0; i < whole.frames * 2; ++i) ASSERT_EQ(mixed[i], whole.samples[i]) << i;
    for (size_t i = whole.frames * 2; i < mixed.size(); ++i) ASSERT_EQ(mixed[i], 0) << i;
    EXPECT_EQ(KitIsSoundPlaying(handle), 0);
}

TEST_F(SoundBank, LoopedMusicGoesRoundWithoutAGap) {
    std::string ogg = Music(20000);
    Decoded whole;
    ASSERT_EQ(DecodeInto(ogg, &whole), 0);
    int handle = LoadFile(ogg);
    StartSound(handle, KitPlayLoop, 1);
    // Two and a half lengths, so the loop passes its seam twice.
    int64_t frames = whole.frames * 5 / 2;
    std::vector<int16_t> mixed = Mix(static_cast<int>(frames));
    for (int64_t f = 0; f < frames; ++f)
        for (int c = 0; c < 2; ++c)
            ASSERT_EQ(mixed[f * 2 + c], whole.samples[(f % whole.frames) * 2 + c]) << f;
    EXPECT_NE(KitIsSoundPlaying(handle), 0);
}

TEST_F(SoundBank, EachBufferOfMusicPlaysFromItsOwnPlace) {
    // A second start 1000 frames in overlaps the first; a stop and a start
    // that does not go back to the beginning goes on where it stopped.
    std::string ogg = Music(20000);
    Decoded whole;
    ASSERT_EQ(DecodeInto(ogg, &whole), 0);
    // Past the end a once-play contributes nothing, so frames beyond the length count as 0.
    auto at = [&](int64_t f, int c) { return f < whole.frames ? whole.samples[f * 2 + c] : 0; };
    int handle = LoadFile(ogg, 2);
    StartSound(handle, KitPlayOnce, 1);
    Mix(1000);
    StartSound(handle, KitPlayOnce, 1);
    std::vector<int16_t> mixed = Mix(3000);
    for (int f = 0; f < 3000; ++f)
        for (int c = 0; c < 2; ++c) ASSERT_NEAR(mixed[f * 2 + c], at(1000 + f, c) + at(f, c), 1) << f;
    StopSound(handle);
    // With two buffers the starts took 0 and 1, so this third start gets buffer 0 back; it played
    // 1000 + 3000 = 4000 frames before the stop.
    StartSound(handle, KitPlayOnce, 0);   // the first buffer, stopped at 4000
    mixed = Mix(2000);
    for (int f = 0; f < 2000; ++f) ASSERT_EQ(mixed[f * 2], at(4000 + f, 0)) << f;
}

TEST_F(SoundBank, MusicThatCannotBePlayedIsRefusedAtLoad) {
    std::string ogg = Music(5000);
    std::string headerless = ogg;
    for (size_t i = 28; i < 60; ++i) headerless[i] = 'x';
    struct Case {
        const char* what;
        std::string file;
    } cases[] = {
        {"the magic alone", "OggS"},
        {"the first page only", ogg.substr(0, 58)},
        {"the identification header destroyed", headerless},
        {"cut inside the setup header", ogg.substr(0, 200)},
    };
    // Each damaged stream must fail at LoadSoundFile, before any play; the whole file then loads.
    for (const Case& c : cases) EXPECT_EQ(LoadFile(c.file), -1) << c.what;
    EXPECT_GE(LoadFile(ogg), 0);
}

TEST_F(SoundBank, InvalidHandlesDoNothing) {
    KitHeadlessClearSoundEvents();
    // Out-of-range handles, plus slot 5, which holds no sound because this test loads none.
    for (int handle : {-1, 9999, KitMaxSounds, 5}) {
        EXPECT_EQ(StartSound(handle, KitPlayLoop, 1), -1) << handle;
        EXPECT_EQ(StopSound(handle), -1) << handle;
        EXPECT_EQ(KitIsSoundPlaying(handle), 0);
    }
    // Refused calls leave no trace in the event log, and the mix stays silent.
    EXPECT_EQ(KitHeadlessSoundEventCount(), 0);
    EXPECT_EQ(Mix(8)[0], 0);
}

TEST_F(SoundBank, ShutdownReleasesEverySound) {
    int handle = LoadConstant(100);
    StartSound(handle, KitPlayLoop, 1);
    KitShutdown();
    // After shutdown the old handle no longer names a sound; the kit is initialised again so that
    // TearDown shuts down a live kit as in every other test.
    EXPECT_EQ(StartSound(handle, KitPlayLoop, 1), -1);
    EXPECT_EQ(Mix(8)[0], 0);
    ASSERT_EQ(KitInit(), 0);
}

TEST_F(SoundBank, StartWithoutFromStartGoesOnWhereTheBufferStopped) {
    // One buffer, so the later start without restart reuses the stopped buffer.
    int handle = LoadConstant(100, 1);
    StartSound(handle, KitPlayOnce, 1);
    Mix(70);
    StopSound(handle);
    StartSound(handle, KitPlayOnce, 0);
    std::vector<int16_t> mixed = Mix(40);
    // Traced: 70 of 100 frames played, so the resumed play has 30 left; frame 29 is 1000 and frame
    // 30 is silent.
    EXPECT_EQ(mixed[29 * 2], Level);
    EXPECT_EQ(mixed[30 * 2], 0);
}
}  // namespace
