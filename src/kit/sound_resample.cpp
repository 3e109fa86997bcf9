// Every sound is kept at the device rate so the mixer only adds samples; other
// rates are resampled once, at load time, by linear interpolation.
#include <cstdlib>
#include <cstring>

#include "kit/sound_decode.h"

int KitResampleStereo(const int16_t* in, int64_t inFrames, int rate, KitDecodedSound* out) {
    if (in == nullptr || inFrames <= 0 || rate < KitSoundMinRate || rate > KitSoundMaxRate) return -1;
    int64_t outFrames = inFrames * KitSoundRate / rate;
    if (outFrames < 1) outFrames = 1;
    if (outFrames > KitSoundMaxFrames) return -1;
    int16_t* samples = static_cast<int16_t*>(std::malloc(static_cast<size_t>(outFrames) * 2 * sizeof(int16_t)));
    if (samples == nullptr) return -1;
    if (rate == KitSoundRate) {
        std::memcpy(samples, in, static_cast<size_t>(outFrames) * 2 * sizeof(int16_t));
    } else {
        // Source position in 32.32 fixed point: at most 15 minutes at 384 kHz
        // is below 2^29 frames, so the sum never overflows 64 bits.
        uint64_t step = (static_cast<uint64_t>(rate) << 32) / KitSoundRate;
        uint64_t pos = 0;
        for (int64_t i = 0; i < outFrames; ++i, pos += step) {
            int64_t index = static_cast<int64_t>(pos >> 32);
            if (index >= inFrames) index = inFrames - 1;
            int64_t nextIndex = index + 1 < inFrames ? index + 1 : index;
            int64_t frac = static_cast<int64_t>(pos & 0xFFFFFFFFu);
            for (int c = 0; c < 2; ++c) {
                int64_t a = in[index * 2 + c];
                int64_t b = in[nextIndex * 2 + c];
                samples[i * 2 + c] = static_cast<int16_t>(a + (((b - a) * frac) >> 32));
            }
        }
    }
    out->samples = samples;
    out->frames = outFrames;
    return 0;
}

int KitDecodeSound(const uint8_t* data, size_t size, KitDecodedSound* out) {
    if (data == nullptr || out == nullptr) return -1;
    if (size >= 4 && std::memcmp(data, "OggS", 4) == 0) return KitDecodeOgg(data, size, out);
    if (size >= 4 && std::memcmp(data, "RIFF", 4) == 0) return KitDecodeWave(data, size, out);
    return -1;
}
