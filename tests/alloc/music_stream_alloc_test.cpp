// Once a music stream is open, nothing it does allocates: the audio thread
// decodes it, loops it and (through the sound bank) starts it again from any
// frame. The game's own two tracks are opened three times each, as the sound
// bank opens them, and every stream is played through its loop point in the
// uneven pieces a mixer asks for, sought to its start, into its middle and to
// its last frames, and played again, while every allocation is counted.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "counting_allocator.h"
#include "kit/sound_stream.h"

namespace {
std::vector<uint8_t> ReadMusic(const char* name) {
    std::vector<uint8_t> bytes;
    std::string path = std::string(VANTREL_SOURCE_DIR) + "/data/bgm/" + name;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        uint8_t buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(f);
    }
    return bytes;
}

// Plays frames frames in pieces of 1 to 1024 frames; how many came.
int64_t Play(KitOggStream* stream, int64_t frames, int loop) {
    static int16_t piece[1024 * 2];
    int64_t played = 0;
    for (int i = 0; played < frames; ++i) {
        int64_t ask = 1 + (i * 677) % 1024;
        if (ask > frames - played) ask = frames - played;
        int n = KitOggStreamRead(stream, piece, static_cast<int>(ask), loop);
        played += n;
        if (n < ask) break;
    }
    return played;
}

TEST(MusicStreamAllocations, PlayingLoopingAndSeekingTheGamesMusicAllocateNothing) {
    for (const char* name : {"nogame.ogg", "game.ogg"}) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> file = ReadMusic(name);
        ASSERT_FALSE(file.empty());
        KitOggStream* streams[3] = {KitOggStreamOpen(file.data(), file.size()), nullptr, nullptr};
        ASSERT_NE(streams[0], nullptr);
        for (int i = 1; i < 3; ++i) {
            streams[i] = KitOggStreamOpenAnother(streams[0]);
            ASSERT_NE(streams[i], nullptr);
        }
        const int64_t length = KitOggStreamFrames(streams[0]);
        ASSERT_GT(length, 44100);

        AllocCountStart();
        int64_t played[3][5] = {};
        for (int i = 0; i < 3; ++i) {
            KitOggStream* s = streams[i];
            played[i][0] = Play(s, length + length / 2, 1);   // round the loop point once
            KitOggStreamSeek(s, 0);
            played[i][1] = Play(s, 44100, 1);
            KitOggStreamSeek(s, length / 2 + 777 * i);
            played[i][2] = Play(s, 44100, 1);
            KitOggStreamSeek(s, length - 10);
            played[i][3] = Play(s, 44100, 0);   // a single play ends at the last frame
            KitOggStreamSeek(s, 0);
            played[i][4] = Play(s, 44100, 0);
        }
        AllocCountStop();

        EXPECT_EQ(AllocCount(), 0) << "allocations after opening (call stacks on stderr)";
        if (AllocCount() != 0) AllocCountPrintStacks(32);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(played[i][0], length + length / 2) << i;
            EXPECT_EQ(played[i][1], 44100) << i;
            EXPECT_EQ(played[i][2], 44100) << i;
            EXPECT_EQ(played[i][3], 10) << i;
            EXPECT_EQ(played[i][4], 44100) << i;
        }
        for (KitOggStream* s : streams) KitOggStreamClose(s);
    }
}
}  // namespace
