// Decoding WAVE and Ogg Vorbis files into 44.1 kHz stereo, and refusing
// malformed or truncated ones cleanly.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kit/sound_decode.h"
#include "kit/sound_stream.h"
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
    // 8-bit samples 0, 128, 255 are -32768, 0 and (to within a step) 32512.
    const int values[3] = {-32768, 0, 32512};
    Decoded d = Decode(MakeWave(1, 44100, 8, 3, [&](int f, int) { return values[f]; }));
    ASSERT_EQ(d.rc, 0);
    ASSERT_EQ(d.frames, 3);
    for (int f = 0; f < 3; ++f) {
        EXPECT_NEAR(d.samples[f * 2], values[f], 1) << f;
        EXPECT_EQ(d.samples[f * 2 + 1], d.samples[f * 2]) << f;
    }
}

// The strength of a sine of freq Hz in a channel, by projecting the samples
// on sine and cosine: its amplitude, and how much of the channel's power it
// holds (1 for a pure sine, 0 for none of it).
struct SineMatch {
    double amplitude;
    double share;
};

SineMatch MatchSine(const Decoded& d, int channel, double freq, int64_t from, int64_t to) {
    double s = 0, c = 0, power = 0;
    for (int64_t f = from; f < to; ++f) {
        double x = d.samples[f * 2 + channel];
        double phase = 2 * M_PI * freq * static_cast<double>(f) / 44100.0;
        s += x * std::sin(phase);
        c += x * std::cos(phase);
        power += x * x;
    }
    double n = static_cast<double>(to - from);
    double amplitude = 2 * std::sqrt(s * s + c * c) / n;
    double share = power > 0 ? amplitude * amplitude / 2 / (power / n) : 0;
    return {amplitude, share};
}

// Left 441 Hz, right 882 Hz (mono: 441 Hz), at half of full scale.
float TwoTones(int rate, int frame, int channel) {
    double freq = channel == 1 ? 882.0 : 441.0;
    return 0.5f * static_cast<float>(std::sin(2 * M_PI * freq * frame / rate));
}

TEST(SoundDecode, EveryCommonEncodingDecodesToItsLengthAndSignalAt44100) {
    struct Case {
        const char* what;
        WaveEncoding encoding;
        int channels, rate;
        bool ogg;
    } cases[] = {
        {"8-bit unsigned mono at 8 kHz", WaveEncoding::U8, 1, 8000, false},
        {"16-bit stereo at 44.1 kHz", WaveEncoding::S16, 2, 44100, false},
        {"16-bit mono at 22.05 kHz", WaveEncoding::S16, 1, 22050, false},
        {"24-bit stereo at 48 kHz", WaveEncoding::S24, 2, 48000, false},
        {"32-bit stereo at 96 kHz", WaveEncoding::S32, 2, 96000, false},
        {"32-bit float mono at 11.025 kHz", WaveEncoding::F32, 1, 11025, false},
        {"32-bit float stereo at 44.1 kHz", WaveEncoding::F32, 2, 44100, false},
        {"six channels (extensible) at 48 kHz", WaveEncoding::Extensible16, 6, 48000, false},
        {"mu-law mono at 8 kHz", WaveEncoding::MuLaw, 1, 8000, false},
        {"A-law stereo at 8 kHz", WaveEncoding::ALaw, 2, 8000, false},
        {"IMA ADPCM mono at 22.05 kHz", WaveEncoding::ImaAdpcm, 1, 22050, false},
        {"IMA ADPCM stereo at 44.1 kHz", WaveEncoding::ImaAdpcm, 2, 44100, false},
        {"MS ADPCM mono at 11.025 kHz", WaveEncoding::MsAdpcm, 1, 11025, false},
        {"MS ADPCM stereo at 44.1 kHz", WaveEncoding::MsAdpcm, 2, 44100, false},
        {"Ogg Vorbis mono at 22.05 kHz", WaveEncoding::S16, 1, 22050, true},
        {"Ogg Vorbis stereo at 44.1 kHz", WaveEncoding::S16, 2, 44100, true},
        {"Ogg Vorbis three channels at 44.1 kHz", WaveEncoding::S16, 3, 44100, true},
        {"Ogg Vorbis eight channels at 48 kHz", WaveEncoding::S16, 8, 48000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int frames = c.rate / 4;   // a quarter of a second
        // More than two channels carry the tones on front left and front
        // right only (third channel in Vorbis order, second in WAVE order).
        // (Six-channel Vorbis is left out: libvorbisenc leaks in its 5.1 set-up.)
        int rightChannel = c.channels > 2 && c.ogg ? 2 : 1;
        auto tone = [&](int f, int ch) {
            if (c.channels == 1) return TwoTones(c.rate, f, 0);
            return ch == 0 ? TwoTones(c.rate, f, 0) : ch == rightChannel ? TwoTones(c.rate, f, 1) : 0.0f;
        };
        std::string file = c.ogg ? MakeOgg(c.channels, c.rate, frames, tone)
                                 : MakeEncodedWave(c.encoding, c.channels, c.rate, frames, tone);
        Decoded d = Decode(file);
        ASSERT_EQ(d.rc, 0);
        EXPECT_NEAR(static_cast<double>(d.frames), static_cast<double>(frames) * 44100 / c.rate, c.ogg ? 2 : 0);
        // Away from both ends, where a resampler's edges lie.
        int64_t from = d.frames / 8, to = d.frames * 7 / 8;
        for (int side = 0; side < 2; ++side) {
            double freq = c.channels == 1 || side == 0 ? 441.0 : 882.0;
            SineMatch m = MatchSine(d, side, freq, from, to);
            // Vorbis at this quality adds noise of its own around a pure tone.
            EXPECT_GT(m.share, c.ogg ? 0.8 : 0.97) << "side " << side;
            if (c.channels > 1) {
                EXPECT_LT(MatchSine(d, side, side == 0 ? 882.0 : 441.0, from, to).share, 0.01) << "side " << side;
            }
            // Half of full scale; a mix-down turns the front speakers down.
            if (c.channels <= 2) {
                EXPECT_NEAR(m.amplitude, 16384, 16384 * 0.06) << "side " << side;
            } else {
                EXPECT_GT(m.amplitude, 2000) << "side " << side;
            }
        }
        if (c.channels == 1) {
            for (int64_t f = 0; f < d.frames; ++f) ASSERT_EQ(d.samples[f * 2], d.samples[f * 2 + 1]) << f;
        }
    }
}

TEST(WaveDecode, UnknownChunksOfOddLengthAroundTheDataAreSkipped) {
    std::string data;
    for (int f = 0; f < 10; ++f) data += Le16Bytes(static_cast<uint16_t>(f * 1000));
    std::string file = RiffOf(Chunk("LIST", "abc") + Chunk("fmt ", FormatBody(1, 1, 44100, 16, 2)) +
                              Chunk("junk", "x") + Chunk("data", data) + Chunk("id3 ", "tag"));
    Decoded d = Decode(file);
    ASSERT_EQ(d.rc, 0);
    ASSERT_EQ(d.frames, 10);
    EXPECT_NEAR(d.samples[18], 9000, 1);
    // A RIFF size past the end of the file, as recorders that stream leave it.
    for (uint32_t riff : {0xFFFFFFFFu, static_cast<uint32_t>(file.size() + 1000)}) {
        std::string unfinished = file;
        unfinished.replace(4, 4, Le32Bytes(riff));
        EXPECT_EQ(Decode(unfinished).frames, 10) << riff;
    }
}

TEST(WaveDecode, MalformedFilesAreRefused) {
    const std::string pcm = Le16Bytes(100) + Le16Bytes(200);
    const std::string fmt = Chunk("fmt ", FormatBody(1, 1, 44100, 16, 2));
    std::string hugeChunk = RiffOf(fmt) + "data" + Le32Bytes(0xFFFFFFFFu) + pcm;
    std::string riffTooShort = "RIFF" + Le32Bytes(4) + "WAVE";
    auto tone = [](int f, int) { return 0.4f * static_cast<float>(std::sin(f * 0.05)); };
    std::string ima = MakeEncodedWave(WaveEncoding::ImaAdpcm, 1, 22050, 2000, tone);
    std::string ms = MakeEncodedWave(WaveEncoding::MsAdpcm, 1, 22050, 2000, tone);
    // The first block's predictor byte follows the fmt (20 + 50 bytes) and
    // fact (12 bytes) chunks and the data chunk's header.
    std::string msBadPredictor = ms;
    msBadPredictor[12 + 8 + 50 + 12 + 8] = 9;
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
        {"a chunk of 3.9 GB in a file of 120 bytes", RiffOf(fmt) + "data" + Le32Bytes(0xE98C0140u) + pcm + pcm},
        {"the data chunk running past the RIFF size", RiffOf(fmt + Chunk("data", pcm)).replace(4, 4, Le32Bytes(38))},
        {"a RIFF size of 0 with chunks behind it", RiffOf(fmt + Chunk("data", pcm)).replace(4, 4, Le32Bytes(0))},
        {"fmt chunk of 14 bytes", RiffOf(Chunk("fmt ", FormatBody(1, 1, 44100, 16, 2).substr(0, 14)) +
                                         Chunk("data", pcm))},
        {"data before fmt", RiffOf(Chunk("data", pcm) + fmt)},
        {"twelve-bit samples", RiffOf(Chunk("fmt ", FormatBody(1, 1, 44100, 12, 2)) + Chunk("data", pcm))},
        {"nine channels", RiffOf(Chunk("fmt ", FormatBody(1, 9, 44100, 16, 18)) + Chunk("data", std::string(36, 'a')))},
        {"an unknown encoding (MPEG)", RiffOf(Chunk("fmt ", FormatBody(0x55, 1, 44100, 0, 1)) + Chunk("data", pcm))},
        {"block align that is not channels x bytes", RiffOf(Chunk("fmt ", FormatBody(1, 1, 44100, 16, 4)) +
                                                            Chunk("data", pcm))},
        {"rate 0", RiffOf(Chunk("fmt ", FormatBody(1, 1, 0, 16, 2)) + Chunk("data", pcm))},
        {"rate 4 GHz", RiffOf(Chunk("fmt ", FormatBody(1, 1, -1, 16, 2)) + Chunk("data", pcm))},
        {"no whole frame of data", RiffOf(fmt + Chunk("data", "x"))},
        {"extensible form with an unknown sub-format",
         RiffOf(Chunk("fmt ", FormatBody(0xFFFE, 1, 44100, 16, 2) + Le16Bytes(22) + Le16Bytes(16) + Le32Bytes(4) +
                                  Le16Bytes(1) + std::string(14, '\x10')) +
                Chunk("data", pcm))},
        {"IMA ADPCM with a block shorter than its header", RiffOf(Chunk("fmt ", FormatBody(0x11, 1, 44100, 4, 2) +
                                                                               Le16Bytes(2) + Le16Bytes(1)) +
                                                                   Chunk("data", pcm))},
        {"IMA ADPCM data cut inside a block", ima.substr(0, ima.size() - 100)},
        {"MS ADPCM data cut inside a block", ms.substr(0, ms.size() - 100)},
        {"MS ADPCM with an unknown predictor", msBadPredictor},
    };
    for (const Case& c : cases) EXPECT_EQ(Decode(c.file).rc, -1) << c.what;
}

TEST(WaveDecode, EveryTruncationOfAFileIsRefused) {
    // With the data chunk last, any cut leaves a chunk running past the end.
    auto tone = [](int f, int c) { return 0.3f * static_cast<float>(std::sin(f * 0.07 + c)); };
    const std::string files[] = {MakeWave(2, 22050, 16, 50, Ramp),
                                 MakeEncodedWave(WaveEncoding::ImaAdpcm, 2, 22050, 600, tone),
                                 MakeEncodedWave(WaveEncoding::MuLaw, 1, 8000, 100, tone)};
    for (const std::string& file : files) {
        ASSERT_EQ(Decode(file).rc, 0);
        for (size_t n = 0; n < file.size(); ++n) EXPECT_EQ(Decode(file.substr(0, n)).rc, -1) << n;
    }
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

TEST(OggDecode, AChainedFilePlaysItsFirstStream) {
    // The streams behind the first would need their own headers unpacked
    // while playing; the sound is the first one, whole and exact.
    auto low = [](int f, int c) { return 0.3f * static_cast<float>(std::sin(f * 0.03 + c)); };
    auto high = [](int f, int) { return 0.2f * static_cast<float>(std::sin(f * 0.11)); };
    std::string first = MakeOgg(2, 44100, 5000, low);
    std::string second = MakeOgg(2, 44100, 7000, high);
    Decoded alone = Decode(first);
    Decoded chained = Decode(first + second);
    ASSERT_EQ(alone.rc, 0);
    ASSERT_EQ(chained.rc, 0);
    EXPECT_EQ(chained.frames, alone.frames);
    EXPECT_TRUE(chained.samples == alone.samples);
}

TEST(SoundDecode, NeitherWaveNorOggIsRefused) {
    EXPECT_EQ(Decode("ID3\x03 some mp3").rc, -1);
    EXPECT_EQ(Decode(std::string(100, '\0')).rc, -1);
}
}  // namespace

namespace {
std::string ReadDataFile(const std::string& relative) {
    std::string bytes;
    if (std::FILE* f = std::fopen((std::string(VANTREL_SOURCE_DIR) + "/data/" + relative).c_str(), "rb")) {
        char buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
        std::fclose(f);
    }
    return bytes;
}

double RmsOf(const int16_t* samples, size_t count) {
    double sum = 0;
    for (size_t i = 0; i < count; ++i) sum += static_cast<double>(samples[i]) * samples[i];
    return std::sqrt(sum / static_cast<double>(count));
}

TEST(GameSounds, EffectsDecodeToTheirOwnSamples) {
    // Our generator writes 16-bit mono 44.1 kHz PCM with its samples from
    // byte 44 on: the decoded sound is that, spread to both sides, to within
    // a step, and exactly as long and as loud.
    for (const char* name : {"buttonpress", "countnum", "countgo", "pause", "return", "bomb", "addball", "clear",
                             "rotate", "drop"}) {
        SCOPED_TRACE(name);
        std::string file = ReadDataFile(std::string("se/") + name + ".wav");
        ASSERT_GT(file.size(), 44u);
        ASSERT_EQ(file.substr(20, 16), FormatBody(1, 1, 44100, 16, 2));
        ASSERT_EQ(file.substr(36, 4), "data");
        size_t frames = (file.size() - 44) / 2;
        std::vector<int16_t> source(frames);
        std::memcpy(source.data(), file.data() + 44, frames * 2);
        Decoded d = Decode(file);
        ASSERT_EQ(d.rc, 0);
        ASSERT_EQ(d.frames, static_cast<int64_t>(frames));
        int worst = 0;
        for (size_t f = 0; f < frames; ++f)
            for (int side = 0; side < 2; ++side) worst = std::max(worst, std::abs(d.samples[f * 2 + side] - source[f]));
        EXPECT_LE(worst, 1);
        double before = RmsOf(source.data(), frames), after = RmsOf(d.samples.data(), d.samples.size());
        EXPECT_NEAR(20 * std::log10(after / before), 0.0, 0.01);
    }
}

TEST(GameSounds, MusicDecodesAndStreamsToVorbisOwnSamples) {
    for (const char* name : {"nogame", "game"}) {
        SCOPED_TRACE(name);
        std::string file = ReadDataFile(std::string("bgm/") + name + ".ogg");
        int channels = 0, rate = 0;
        std::vector<int16_t> reference = VorbisReference(file, &channels, &rate);
        ASSERT_EQ(channels, 2);
        ASSERT_EQ(rate, 44100);
        Decoded d = Decode(file);
        ASSERT_EQ(d.rc, 0);
        ASSERT_EQ(d.samples.size(), reference.size());
        EXPECT_TRUE(d.samples == reference);
        // Streamed in pieces of uneven size, as the mixer asks for them.
        KitOggStream* stream = KitOggStreamOpen(reinterpret_cast<const uint8_t*>(file.data()), file.size());
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(KitOggStreamFrames(stream), d.frames);
        std::vector<int16_t> streamed;
        int16_t piece[2 * 1500];
        for (int i = 0;; ++i) {
            int ask = 1 + (i * 677) % 1500;
            int n = KitOggStreamRead(stream, piece, ask, 0);
            streamed.insert(streamed.end(), piece, piece + n * 2);
            if (n < ask) break;
        }
        KitOggStreamClose(stream);
        EXPECT_TRUE(streamed == reference);
    }
}
// Reads frames frames of a stream in uneven pieces; fewer at its end.
std::vector<int16_t> ReadStream(KitOggStream* stream, int64_t frames, int loop) {
    std::vector<int16_t> out;
    int16_t piece[2 * 1500];
    for (int i = 0; static_cast<int64_t>(out.size()) < frames * 2; ++i) {
        int64_t ask = 1 + (i * 677) % 1500;
        if (ask > frames - static_cast<int64_t>(out.size()) / 2) ask = frames - static_cast<int64_t>(out.size()) / 2;
        int n = KitOggStreamRead(stream, piece, static_cast<int>(ask), loop);
        out.insert(out.end(), piece, piece + n * 2);
        if (n < ask) break;
    }
    return out;
}

std::vector<int16_t> Slice(const Decoded& d, int64_t from, int64_t frames) {
    return std::vector<int16_t>(d.samples.begin() + from * 2, d.samples.begin() + (from + frames) * 2);
}

TEST(OggStream, RestartsLoopsAndSeeksGiveTheSamplesOfAFreshDecode) {
    // Sources at the device rate, where the converter passes samples through
    // or remixes them one frame at a time, so every sample must match.
    auto tone = [](int f, int c) { return 0.4f * static_cast<float>(std::sin(f * (0.02 + 0.01 * c))); };
    std::string mono = MakeOgg(1, 44100, 400000, tone);
    // The same with its last page but one lost, so that the decoder meets a
    // hole in the page sequence.
    std::vector<size_t> pages;
    for (size_t at = mono.find("OggS"); at != std::string::npos; at = mono.find("OggS", at + 1)) pages.push_back(at);
    ASSERT_GE(pages.size(), 5u);   // the two headers' pages and three of sound
    size_t lost = pages.size() - 2;
    std::string holed = mono.substr(0, pages[lost]) + mono.substr(pages[lost + 1]);
    struct Case {
        const char* what;
        std::string file;
    } cases[] = {
        {"the game's music", ReadDataFile("bgm/game.ogg")},
        {"mono", mono},
        {"three channels", MakeOgg(3, 44100, 20000, tone)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Decoded whole = Decode(c.file);
        ASSERT_EQ(whole.rc, 0);
        const int64_t length = whole.frames;
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(c.file.data());
        KitOggStream* first = KitOggStreamOpen(bytes, c.file.size());
        ASSERT_NE(first, nullptr);
        KitOggStream* second = KitOggStreamOpenAnother(first);
        ASSERT_NE(second, nullptr);
        ASSERT_EQ(KitOggStreamFrames(second), length);

        // Started again part way through, and looped past its end.
        ReadStream(first, 5000, 1);
        ASSERT_EQ(KitOggStreamSeek(first, 0), 0);
        std::vector<int16_t> looped = ReadStream(first, length + length / 3, 1);
        ASSERT_EQ(looped.size(), static_cast<size_t>(length + length / 3) * 2);
        EXPECT_TRUE(std::vector<int16_t>(looped.begin(), looped.begin() + length * 2) == whole.samples);
        EXPECT_TRUE(std::vector<int16_t>(looped.begin() + length * 2, looped.end()) == Slice(whole, 0, length / 3));

        // Seeks to frames on either side of block edges, inside, and at the
        // end; the second stream shares the first's headers and is used in
        // between, which must not disturb it.
        const int64_t targets[] = {1, 127, 128, 1023, 1024, 1025, 4099, length / 3, length / 2 + 17,
                                   length - 3000, length - 1, length};
        for (int64_t target : targets) {
            SCOPED_TRACE(target);
            ASSERT_EQ(KitOggStreamSeek(first, target), 0);
            ASSERT_EQ(KitOggStreamSeek(second, length - target), 0);
            int64_t frames = std::min<int64_t>(3000, length - target);
            std::vector<int16_t> mine = ReadStream(first, 2000, 0);
            std::vector<int16_t> other = ReadStream(second, 2000, 0);
            std::vector<int16_t> rest = ReadStream(first, 1000, 0);
            mine.insert(mine.end(), rest.begin(), rest.end());
            EXPECT_TRUE(mine == Slice(whole, target, frames));
            EXPECT_TRUE(other == Slice(whole, length - target, std::min<int64_t>(2000, target)));
            EXPECT_TRUE(ReadStream(first, 10, 0).empty() || target + 3000 < length);
        }
        KitOggStreamClose(first);   // the headers stay with the second
        ASSERT_EQ(KitOggStreamSeek(second, 0), 0);
        EXPECT_TRUE(ReadStream(second, length, 0) == whole.samples);
        KitOggStreamClose(second);
    }

    // Past the hole a seek counts the frames a play from the start gives.
    KitOggStream* stream = KitOggStreamOpen(reinterpret_cast<const uint8_t*>(holed.data()), holed.size());
    ASSERT_NE(stream, nullptr);
    Decoded played;
    played.samples = ReadStream(stream, KitOggStreamFrames(stream), 0);
    const int64_t heard = static_cast<int64_t>(played.samples.size()) / 2;
    for (int64_t target : {heard / 4, heard / 2 + 5, heard * 3 / 4 + 11, heard - 20000}) {
        SCOPED_TRACE(target);
        ASSERT_EQ(KitOggStreamSeek(stream, target), 0);
        EXPECT_TRUE(ReadStream(stream, 5000, 1) == Slice(played, target, 5000));
    }
    KitOggStreamClose(stream);
}
}  // namespace
