// Sound decoding: a whole Ogg Vorbis or RIFF WAVE file in memory becomes 16-bit
// stereo samples at the device rate. Every decoder treats the file as outside
// input: a malformed or truncated file fails cleanly.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int KitSoundRate = 44100;   // frames per second of every decoded sound
// The longest sound the kit keeps (15 minutes), so a hostile header cannot make
// it allocate without bound.
constexpr int64_t KitSoundMaxFrames = static_cast<int64_t>(KitSoundRate) * 60 * 15;

struct KitDecodedSound {
    int16_t* samples;   // interleaved left/right, malloc'd; frames * 2 entries
    int64_t frames;
};

// 0 and the decoded sound (frames > 0), or -1 with out untouched.
int KitDecodeSound(const uint8_t* data, size_t size, KitDecodedSound* out);
int KitDecodeWave(const uint8_t* data, size_t size, KitDecodedSound* out);
int KitDecodeOgg(const uint8_t* data, size_t size, KitDecodedSound* out);

// Linear resampling of interleaved stereo at rate to KitSoundRate. The result
// replaces nothing: out gets a new buffer. -1 when rate is out of range, the
// result would be longer than KitSoundMaxFrames, or memory runs out.
int KitResampleStereo(const int16_t* in, int64_t inFrames, int rate, KitDecodedSound* out);

// Source rates the decoders accept.
constexpr int KitSoundMinRate = 1000;
constexpr int KitSoundMaxRate = 384000;
