// Every sound reaches the mixer as 16-bit stereo at the device rate, so the
// mixer only adds samples. SDL's audio stream does the conversion (format,
// channels and rate) once, at load time, or as music plays.
#include <cstdlib>
#include <cstring>

#include "kit/sound_decode.h"

int64_t KitDeviceFrames(int64_t frames, int rate) {
    int64_t out = frames * KitSoundRate / rate;
    return out < 1 ? 1 : out;
}

SDL_AudioStream* KitNewDeviceStream(SDL_AudioFormat format, int channels, int rate) {
    if (rate < KitSoundMinRate || rate > KitSoundMaxRate || channels < 1) return nullptr;
    return SDL_NewAudioStream(format, static_cast<Uint8>(channels > 255 ? 255 : channels), rate, AUDIO_S16SYS, 2,
                              KitSoundRate);
}

int KitFlushWithSilence(SDL_AudioStream* stream, SDL_AudioFormat format, int channels, int rate) {
    // A tenth of a second of source frames covers what the resampler holds
    // back at any rate the kit takes.
    int frameBytes = SDL_AUDIO_BITSIZE(format) / 8 * channels;
    int bytes = (rate / 10 + 1024) * frameBytes;
    void* silence = std::malloc(static_cast<size_t>(bytes));
    if (silence == nullptr) return -1;
    // Unsigned 8-bit samples are silent at 128; every other format the kit
    // takes is signed, silent at 0.
    std::memset(silence, format == AUDIO_U8 ? 0x80 : 0, static_cast<size_t>(bytes));
    int rc = SDL_AudioStreamPut(stream, silence, bytes);
    std::free(silence);
    if (rc != 0) return -1;
    return SDL_AudioStreamFlush(stream);
}

int KitConvertToDevice(const void* samples, int64_t frames, SDL_AudioFormat format, int channels, int rate,
                       KitDecodedSound* out) {
    if (samples == nullptr || out == nullptr || frames <= 0) return -1;
    if (format != AUDIO_U8 && !SDL_AUDIO_ISSIGNED(format)) return -1;
    if (rate < KitSoundMinRate || rate > KitSoundMaxRate) return -1;
    int64_t outFrames = KitDeviceFrames(frames, rate);
    if (outFrames > KitSoundMaxFrames) return -1;
    SDL_AudioStream* stream = KitNewDeviceStream(format, channels, rate);
    if (stream == nullptr) return -1;
    int16_t* result = static_cast<int16_t*>(std::malloc(static_cast<size_t>(outFrames) * 4));
    if (result == nullptr) {
        SDL_FreeAudioStream(stream);
        return -1;
    }
    // Put in small pieces and take out as we go, so the stream never holds the
    // whole converted sound beside the result, and its work areas stay small
    // enough to be reused from one piece to the next (with pieces of 64K
    // frames, loading the effects took about twice as long).
    const int64_t frameBytes = SDL_AUDIO_BITSIZE(format) / 8 * channels;
    const int64_t pieceFrames = 8192;
    const uint8_t* in = static_cast<const uint8_t*>(samples);
    int64_t got = 0;   // frames in result
    int failed = 0;
    auto take = [&]() {
        while (got < outFrames) {
            int n = SDL_AudioStreamGet(stream, result + got * 2,
                                       static_cast<int>((outFrames - got < 65536 ? outFrames - got : 65536) * 4));
            if (n <= 0) {
                failed |= n < 0;
                break;
            }
            got += n / 4;
        }
    };
    for (int64_t done = 0; done < frames && !failed; done += pieceFrames) {
        int64_t n = frames - done < pieceFrames ? frames - done : pieceFrames;
        if (SDL_AudioStreamPut(stream, in + done * frameBytes, static_cast<int>(n * frameBytes)) != 0) failed = 1;
        take();
    }
    if (!failed && KitFlushWithSilence(stream, format, channels, rate) != 0) failed = 1;
    if (!failed) take();
    SDL_FreeAudioStream(stream);
    if (failed) {
        std::free(result);
        return -1;
    }
    // Should the stream ever give fewer frames, the sound ends in silence
    // rather than in whatever the buffer held.
    if (got < outFrames) std::memset(result + got * 2, 0, static_cast<size_t>(outFrames - got) * 4);
    out->samples = result;
    out->frames = outFrames;
    return 0;
}

int KitDecodeSound(const uint8_t* data, size_t size, KitDecodedSound* out) {
    if (data == nullptr || out == nullptr) return -1;
    if (size >= 4 && std::memcmp(data, "OggS", 4) == 0) return KitDecodeOgg(data, size, out);
    if (size >= 4 && std::memcmp(data, "RIFF", 4) == 0) return KitDecodeWave(data, size, out);
    return -1;
}
