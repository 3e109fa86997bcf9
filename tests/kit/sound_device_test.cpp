// Sound really reaches the audio device: SDL's disk driver writes what the
// device is given to a file, which the test reads back.
#include <SDL2/SDL.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "file_temp_dir.h"
#include "kit/kit.h"
#include "kit/kit_headless.h"
#include "kit/sound_bank.h"
#include "kit/sound_decode.h"
#include "sound_fixtures.h"

namespace {
// A square wave: +12000 for 50 frames, -12000 for 50 frames, left and right apart.
int Square(int frame, int channel) { return ((frame / 50) % 2 ? -12000 : 12000) + channel * 10; }

std::vector<int16_t> ReadSamples(const std::string& path) {
    std::vector<int16_t> samples;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        int16_t chunk[4096];
        size_t n;
        while ((n = std::fread(chunk, sizeof(int16_t), 4096, f)) > 0) samples.insert(samples.end(), chunk, chunk + n);
        std::fclose(f);
    }
    return samples;
}

// Checks that the output holds the whole sound, frame for frame, and silence
// before and after it.
void ExpectSoundOnce(const std::vector<int16_t>& out, int frames) {
    size_t first = 0;
    while (first < out.size() && out[first] == 0) ++first;
    ASSERT_LT(first, out.size()) << "the device got only silence";
    ASSERT_EQ(first % 2, 0u);
    size_t start = first / 2;
    ASSERT_GE(out.size() / 2, start + frames + 100) << "the output ends inside the sound";
    for (int f = 0; f < frames; ++f) {
        ASSERT_EQ(out[(start + f) * 2], Square(f, 0)) << f;
        ASSERT_EQ(out[(start + f) * 2 + 1], Square(f, 1)) << f;
    }
    for (size_t i = (start + frames) * 2; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << i;
}

class DiskAudio : public ::testing::Test {
protected:
    FileTestFolder folder;
    std::string output;

    void SetUp() override {
        output = folder.At("device.raw");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
        folder.Write("square.wav", MakeWave(2, 44100, 16, 4410, Square));
    }
    void TearDown() override {
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
    }
    std::string SoundPath() { return folder.Windows() + "\\square.wav"; }
};

TEST_F(DiskAudio, AStartedSoundIsWrittenToTheDeviceOnceAndExactly) {
    if (KitSoundOpenDevice() != 0) GTEST_SKIP() << "SDL has no disk audio driver here";
    int handle = LoadSoundFile(SoundPath().c_str(), 3, -1);
    ASSERT_GE(handle, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    StartSound(handle, KitPlayOnce, 1);
    // 4410 frames are 100 ms; the disk driver writes at the device's pace.
    for (int i = 0; i < 200 && KitIsSoundPlaying(handle); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(KitIsSoundPlaying(handle), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    KitSoundCloseDevice();
    KitSoundReleaseAll();
    ExpectSoundOnce(ReadSamples(output), 4410);
}

TEST_F(DiskAudio, MusicIsDecodedAsTheDevicePullsItAndArrivesWhole) {
    if (KitSoundOpenDevice() != 0) GTEST_SKIP() << "SDL has no disk audio driver here";
    std::string ogg = MakeOgg(2, 44100, 8820, [](int f, int c) {
        return 0.4f * static_cast<float>(std::cos(2 * M_PI * (c ? 660.0 : 440.0) * f / 44100));
    });
    folder.Write("music.ogg", ogg);
    KitDecodedSound whole;
    ASSERT_EQ(KitDecodeSound(reinterpret_cast<const uint8_t*>(ogg.data()), ogg.size(), &whole), 0);
    std::vector<int16_t> reference(whole.samples, whole.samples + whole.frames * 2);
    std::free(whole.samples);
    int handle = LoadSoundFile((folder.Windows() + "\\music.ogg").c_str(), 3, -1);
    ASSERT_GE(handle, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    StartSound(handle, KitPlayOnce, 1);
    for (int i = 0; i < 300 && KitIsSoundPlaying(handle); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(KitIsSoundPlaying(handle), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    KitSoundCloseDevice();
    KitSoundReleaseAll();
    std::vector<int16_t> out = ReadSamples(output);
    // Lined up on the first sound that is not silence in each.
    size_t k = 0, s = 0;
    while (k < reference.size() && reference[k] == 0) ++k;
    while (s < out.size() && out[s] == 0) ++s;
    ASSERT_LT(k, reference.size());
    ASSERT_GE(s / 2, k / 2);
    size_t start = (s / 2 - k / 2) * 2;
    ASSERT_GE(out.size(), start + reference.size());
    for (size_t i = 0; i < reference.size(); ++i) ASSERT_EQ(out[start + i], reference[i]) << i;
    for (size_t i = start + reference.size(); i < out.size(); ++i) ASSERT_EQ(out[i], 0) << i;
}

TEST_F(DiskAudio, TheSdlBackEndOpensItsWindowAndDeviceAndPacesTheFrames) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    KitUseHeadless(0);
    // A title of this run's own: the windowed back end allows one copy per
    // title on the machine, and a lock held elsewhere would skip the test.
    const std::string title = "Vantrel sound test " + std::to_string(getpid());
    SetWindowTitle(title.c_str());
    int started = KitInit();
    unsetenv("SDL_VIDEODRIVER");
    if (started != 0) GTEST_SKIP() << "SDL cannot start with the dummy video driver";
    EXPECT_NE(QueryMainWindowHandle(), nullptr);
    EXPECT_EQ(KitIsHeadless(), 0);
    int handle = LoadSoundFile(SoundPath().c_str(), 3, -1);
    ASSERT_GE(handle, 0);
    StartSound(handle, KitPlayOnce, 1);
    // Without a retrace to wait for, 30 frames take half a second.
    auto begin = std::chrono::steady_clock::now();
    for (int frame = 0; frame < 30; ++frame) {
        ASSERT_EQ(PumpMessages(), 0);
        EXPECT_EQ(PresentFrame(), 0);
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    EXPECT_GT(seconds, 29 / 60.0 - 0.02);
    EXPECT_LT(seconds, 2.0);
    int ms = QueryMilliseconds(0);
    EXPECT_GE(ms, 450);
    EXPECT_LT(ms, 5000);
    for (int i = 0; i < 200 && KitIsSoundPlaying(handle); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(KitIsSoundPlaying(handle), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    KitShutdown();
    KitUseHeadless(1);
    ExpectSoundOnce(ReadSamples(output), 4410);
}
TEST(SilentAudio, NoDeviceMeansNoWordOnTheTerminal) {
    // ALSA reports a missing card on stderr by itself; the kit keeps it quiet.
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("ALSA_CONFIG_PATH", "/nonexistent/alsa.conf", 1);  // no card whatever the machine has
    FileTestFolder folder;
    std::string captured = folder.At("stderr.txt");
    std::fflush(stderr);
    int saved = dup(2);
    std::FILE* sink = std::fopen(captured.c_str(), "wb");
    ASSERT_NE(sink, nullptr);
    dup2(fileno(sink), 2);
    int rc = KitSoundOpenDevice();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::fclose(sink);
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("ALSA_CONFIG_PATH");
    KitSoundCloseDevice();
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(folder.Read("stderr.txt"), "");
}
}  // namespace
