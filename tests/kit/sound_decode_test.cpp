// Decoding WAVE and Ogg Vorbis files into 44.1 kHz stereo, and refusing
// malformed or truncated ones cleanly.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kit/sound_decode.h"
#include "sound_fixtures.h"

namespace {
struct Decoded {
    int rc = -1;
    std::vector<int16_t> samples;
    int64_t frames = 0;
};

Decoded Decode(const std::string& file) {
    Decoded d;
    KitDecodedSound sound = {nullptr, 0};
    // A copy of exactly the file's size, so that reading one byte too many
    // shows under AddressSanitizer.
    uint8_t* bytes = static_cast<uint8_t*>(std::malloc(file.size() ? file.size() : 1));
    std::memcpy(bytes, file.data(), file.size());
    d.rc = KitDecodeSound(bytes, file.size(), &sound);
    std::free(bytes);
    if (d.rc == 0) {
        d.frames = sound.frames;
        d.samples.assign(sound.samples, sound.samples + sound.frames * 2);
        std::free(sound.samples);
    }
    return d;
}

int Ramp(int frame, int channel) { return (frame * 100 + channel * 7) % 30000 - 15000; }

TEST(WaveDecode, SixteenBitStereoAtTheDeviceRateIsKeptSampleForSample) {
    Decoded d = Decode(MakeWave(2, 44100, 16, 300, Ramp));
    ASSERT_EQ(d.rc, 0);
    ASSERT_EQ(d.frames, 300);
    for (int f = 0; f < 300; ++f) {
        EXPECT_EQ(d.samples[f * 2], Ramp(f, 0)) << f;
        EXPECT_EQ(d.samples[f * 2 + 1], Ramp(f, 1)) << f;
    }
}

TEST(WaveDecode, MonoGoesToBothSidesAndEightBitIsCentredOn128) {
    // 8-bit samples 0, 128, 255 are -32768, 0 and 32512.
    const int values[3] = {-32768, 0, 32512};
    Decoded d = Decode(MakeWave(1, 44100, 8, 3, [&](int f, int) { return values[f]; }));
    ASSERT_EQ(d.rc, 0);
    ASSERT_EQ(d.frames, 3);
    for (int f = 0; f < 3; ++f) {
        EXPECT_EQ(d.samples[f * 2], values[f]);
        EXPECT_EQ(d.samples[f * 2 + 1], values[f]);
    }
}

TEST(WaveDecode, OtherRatesAreResampledLinearly) {
    // 22050 Hz: twice the frames, every second one halfway between its neighbours.
    Decoded d = Decode(MakeWave(1, 22050, 16, 100, [](int f, int) { return f * 200; }));
    ASSERT_EQ(d.rc, 0);
    ASSERT_EQ(d.frames, 200);
    for (int f = 0; f < 198; ++f) EXPECT_NEAR(d.samples[f * 2], f * 100, 1) << f;

    struct Case {
        int rate, frames;
    } cases[] = {{11025, 441}, {48000, 4800}, {8000, 800}, {96000, 960}};
    for (const Case& c : cases) {
        Decoded r = Decode(MakeWave(2, c.rate, 16, c.frames, Ramp));
        ASSERT_EQ(r.rc, 0) << c.rate;
        EXPECT_EQ(r.frames, static_cast<int64_t>(c.frames) * 44100 / c.rate) << c.rate;
    }
}

TEST(WaveDecode, ChunksInAnyOrderWithOddPaddedChunksBetween) {
    std::string data;
    for (int f = 0; f < 10; ++f) data += Le16Bytes(static_cast<uint16_t>(f * 1000));
    std::string file = RiffOf(Chunk("LIST", "abc") + Chunk("data", data) + Chunk("junk", "x") +
                              Chunk("fmt ", FormatBody(1, 1, 44100, 16, 2)));
    Decoded d = Decode(file);
    ASSERT_EQ(d.rc, 0);
    ASSERT_EQ(d.frames, 10);
    EXPECT_EQ(d.samples[18], 9000);
}

TEST(WaveDecode, TheExtensibleFormWithPcmInsideIsRead) {
    std::string ext = FormatBody(0xFFFE, 1, 44100, 16, 2) + Le16Bytes(22) + Le16Bytes(16) + Le32Bytes(4) +
                      Le16Bytes(1) + std::string(14, '\x10');
    Decoded d = Decode(RiffOf(Chunk("fmt ", ext) + Chunk("data", Le16Bytes(1234) + Le16Bytes(4321))));
    ASSERT_EQ(d.rc, 0);
    EXPECT_EQ(d.frames, 2);
}

TEST(WaveDecode, MalformedFilesAreRefused) {
    const std::string pcm = Le16Bytes(100) + Le16Bytes(200);
    const std::string fmt = Chunk("fmt ", FormatBody(1, 1, 44100, 16, 2));
    std::string hugeChunk = RiffOf(fmt) + "data" + Le32Bytes(0xFFFFFFFFu) + pcm;
    std::string riffTooShort = "RIFF" + Le32Bytes(4) + "WAVE";
    struct Case {
        const char* what;
        std::string file;
    } cases[] = {
        {"empty", ""},
        {"only the magic", "RIFF"},
        {"no WAVE", "RIFF" + Le32Bytes(100) + "AVI " + fmt + Chunk("data", pcm)},
        {"no chunks", riffTooShort},
        {"no data chunk", RiffOf(fmt)},
        {"no fmt chunk", RiffOf(Chunk("data", pcm))},
        {"data chunk longer than the file", hugeChunk},
        {"fmt chunk of 14 bytes", RiffOf(Chunk("fmt ", FormatBody(1, 1, 44100, 16, 2).substr(0, 14)) +
                                         Chunk("data", pcm))},
        {"float samples", RiffOf(Chunk("fmt ", FormatBody(3, 1, 44100, 32, 4)) + Chunk("data", pcm + pcm))},
        {"24-bit samples", RiffOf(Chunk("fmt ", FormatBody(1, 1, 44100, 24, 3)) + Chunk("data", pcm + "xx"))},
        {"three channels", RiffOf(Chunk("fmt ", FormatBody(1, 3, 44100, 16, 6)) + Chunk("data", pcm + pcm + pcm))},
        {"block align that is not channels x bytes", RiffOf(Chunk("fmt ", FormatBody(1, 1, 44100, 16, 4)) +
                                                            Chunk("data", pcm))},
        {"rate 0", RiffOf(Chunk("fmt ", FormatBody(1, 1, 0, 16, 2)) + Chunk("data", pcm))},
        {"rate 4 GHz", RiffOf(Chunk("fmt ", FormatBody(1, 1, -1, 16, 2)) + Chunk("data", pcm))},
        {"no whole frame of data", RiffOf(fmt + Chunk("data", "x"))},
        {"extensible form holding floats",
         RiffOf(Chunk("fmt ", FormatBody(0xFFFE, 1, 44100, 16, 2) + Le16Bytes(22) + Le16Bytes(16) + Le32Bytes(4) +
                                  Le16Bytes(3) + std::string(14, '\0')) +
                Chunk("data", pcm))},
        {"two fmt chunks", RiffOf(fmt + fmt + Chunk("data", pcm))},
    };
    for (const Case& c : cases) EXPECT_EQ(Decode(c.file).rc, -1) << c.what;
}

TEST(WaveDecode, EveryTruncationOfAFileIsRefused) {
    // With the data chunk last, any cut leaves a chunk running past the end.
    std::string file = MakeWave(2, 22050, 16, 50, Ramp);
    ASSERT_EQ(Decode(file).rc, 0);
    for (size_t n = 0; n < file.size(); ++n) EXPECT_EQ(Decode(file.substr(0, n)).rc, -1) << n;
}

TEST(WaveDecode, DamagedHeaderBytesNeverReadOutsideTheFile) {
    // Every header byte set to a handful of hostile values: the result may be
    // anything, but under AddressSanitizer no read leaves the buffer.
    std::string file = MakeWave(1, 11025, 8, 40, Ramp) + Chunk("LIST", "tail");
    const unsigned char values[] = {0x00, 0x01, 0x7F, 0x80, 0xFF};
    for (size_t i = 0; i < 44; ++i)
        for (unsigned char v : values) {
            std::string damaged = file;
            damaged[i] = static_cast<char>(v);
            Decoded d = Decode(damaged);
            if (d.rc == 0) {
                EXPECT_GT(d.frames, 0);
            }
        }
}

double Rms(const Decoded& d, int channel, int64_t from, int64_t to) {
    double sum = 0;
    for (int64_t f = from; f < to; ++f) sum += static_cast<double>(d.samples[f * 2 + channel]) * d.samples[f * 2 + channel];
    return std::sqrt(sum / static_cast<double>(to - from));
}

// Upward zero crossings per second of a channel.
double Frequency(const Decoded& d, int channel, int64_t from, int64_t to) {
    int crossings = 0;
    for (int64_t f = from + 1; f < to; ++f)
        crossings += d.samples[(f - 1) * 2 + channel] < 0 && d.samples[f * 2 + channel] >= 0;
    return crossings * 44100.0 / static_cast<double>(to - from);
}

TEST(OggDecode, MonoAt22050BecomesStereoAt44100WithItsPitch) {
    std::string ogg = MakeOgg(1, 22050, 11025, [](int f, int) {
        return 0.5f * static_cast<float>(std::sin(2 * M_PI * 440.0 * f / 22050.0));
    });
    ASSERT_GT(ogg.size(), 100u);
    Decoded d = Decode(ogg);
    ASSERT_EQ(d.rc, 0);
    EXPECT_NEAR(static_cast<double>(d.frames), 22050, 2);
    // A sine of amplitude 0.5 has an RMS of 0.354 of full scale (11585).
    EXPECT_NEAR(Rms(d, 0, 2000, 20000), 11585, 1200);
    EXPECT_NEAR(Frequency(d, 0, 2000, 20000), 440, 5);
    for (int64_t f = 0; f < d.frames; ++f) ASSERT_EQ(d.samples[f * 2], d.samples[f * 2 + 1]) << f;
}

TEST(OggDecode, StereoKeepsItsSidesApart) {
    std::string ogg = MakeOgg(2, 44100, 22050, [](int f, int c) {
        return c == 0 ? 0.5f * static_cast<float>(std::sin(2 * M_PI * 1000.0 * f / 44100.0)) : 0.0f;
    });
    Decoded d = Decode(ogg);
    ASSERT_EQ(d.rc, 0);
    EXPECT_NEAR(static_cast<double>(d.frames), 22050, 2);
    EXPECT_GT(Rms(d, 0, 1000, 20000), 9000);
    EXPECT_LT(Rms(d, 1, 1000, 20000), 600);
    EXPECT_NEAR(Frequency(d, 0, 1000, 20000), 1000, 10);
}

TEST(OggDecode, MalformedStreamsAreRefused) {
    std::string ogg = MakeOgg(1, 22050, 4000, [](int f, int) { return 0.3f * static_cast<float>(std::sin(f * 0.1)); });
    ASSERT_EQ(Decode(ogg).rc, 0);
    std::string garbage = "OggS";
    for (int i = 0; i < 4000; ++i) garbage += static_cast<char>((i * 7919) >> 3);
    std::string headerless = ogg;
    for (size_t i = 28; i < 60 && i < headerless.size(); ++i) headerless[i] = 'x';
    struct Case {
        const char* what;
        std::string file;
    } cases[] = {
        {"the magic alone", "OggS"},
        {"the magic and noise", garbage},
        {"the first page only", ogg.substr(0, 58)},
        {"the identification header destroyed", headerless},
    };
    for (const Case& c : cases) EXPECT_EQ(Decode(c.file).rc, -1) << c.what;
}

TEST(OggDecode, TruncatedOrDamagedStreamsNeverCrash) {
    // Cut anywhere or with bytes overwritten, the stream either fails or gives
    // a bounded sound; AddressSanitizer watches every read.
    std::string ogg = MakeOgg(2, 44100, 8000, [](int f, int c) { return 0.3f * static_cast<float>(std::sin(f * 0.05 + c)); });
    for (size_t n = 0; n < ogg.size(); n += 97) {
        Decoded d = Decode(ogg.substr(0, n));
        if (d.rc == 0) {
            EXPECT_LE(d.frames, 8000 + 2048);
        }
    }
    for (size_t i = 0; i < ogg.size(); i += 53) {
        std::string damaged = ogg;
        damaged[i] = static_cast<char>(damaged[i] ^ 0x5A);
        Decoded d = Decode(damaged);
        if (d.rc == 0) {
                EXPECT_GT(d.frames, 0);
            }
    }
}

TEST(SoundDecode, NeitherWaveNorOggIsRefused) {
    EXPECT_EQ(Decode("ID3\x03 some mp3").rc, -1);
    EXPECT_EQ(Decode(std::string(100, '\0')).rc, -1);
}
}  // namespace
