// Sound decoding: a whole Ogg Vorbis or RIFF WAVE file in memory becomes 16-bit
// stereo samples at the device rate. WAVE goes through SDL's own reader, and
// every decoded sound is converted to the device format by an SDL audio stream.
// Every file is outside input: a malformed or truncated one fails cleanly.
#pragma once

#include <SDL2/SDL_audio.h>

#include <cstddef>
#include <cstdint>

constexpr int KitSoundRate = 44100;   // frames per second of every decoded sound
// The longest sound the kit keeps (15 minutes), so a hostile header cannot make
// it allocate without bound.
constexpr int64_t KitSoundMaxFrames = static_cast<int64_t>(KitSoundRate) * 60 * 15;

// Source rates the decoders accept.
constexpr int KitSoundMinRate = 1000;
constexpr int KitSoundMaxRate = 384000;

struct KitDecodedSound {
    int16_t* samples;   // interleaved left/right, malloc'd; frames * 2 entries
    int64_t frames;
};

// 0 and the decoded sound (frames > 0), or -1 with out untouched.
int KitDecodeSound(const uint8_t* data, size_t size, KitDecodedSound* out);
int KitDecodeWave(const uint8_t* data, size_t size, KitDecodedSound* out);
int KitDecodeOgg(const uint8_t* data, size_t size, KitDecodedSound* out);

// The length at the device rate of frames frames at rate (at least 1).
int64_t KitDeviceFrames(int64_t frames, int rate);

// Converts frames frames of interleaved samples in SDL's format, channel count
// and rate to the device format, exactly KitDeviceFrames(frames, rate) long.
// Sources of more than two channels are mixed down, mono is spread to both
// sides. -1 for a format, layout or rate the kit does not take, a result longer
// than KitSoundMaxFrames, or no memory.
int KitConvertToDevice(const void* samples, int64_t frames, SDL_AudioFormat format, int channels, int rate,
                       KitDecodedSound* out);

// An SDL audio stream from the given layout to the device format, or nullptr.
SDL_AudioStream* KitNewDeviceStream(SDL_AudioFormat format, int channels, int rate);

// Puts frames of silence into an audio stream from format and channels and
// flushes it: SDL's resampler keeps back the last few hundred source frames
// until more input follows, so a sound's tail only comes out behind silence.
int KitFlushWithSilence(SDL_AudioStream* stream, SDL_AudioFormat format, int channels, int rate);
