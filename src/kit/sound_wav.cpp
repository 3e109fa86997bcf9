// RIFF WAVE: PCM, 8 or 16 bits, mono or stereo, any rate the kit accepts.
// Every chunk is checked against the bytes that are really there before it is
// read, so a truncated or lying file fails instead of reading past the buffer.
#include <cstdlib>
#include <cstring>

#include "kit/sound_decode.h"

namespace {
uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

struct WaveFormat {
    int found;
    int channels;
    int rate;
    int bits;
    int blockAlign;
};

// The "fmt " chunk: plain PCM (tag 1), or the extensible form whose sub-format
// is PCM.
int ReadFormat(const uint8_t* body, uint32_t size, WaveFormat* fmt) {
    if (size < 16) return -1;
    uint16_t tag = Le16(body);
    if (tag == 0xFFFE) {
        if (size < 40 || Le16(body + 24) != 1) return -1;
    } else if (tag != 1) {
        return -1;
    }
    fmt->channels = Le16(body + 2);
    uint32_t rate = Le32(body + 4);
    fmt->blockAlign = Le16(body + 12);
    fmt->bits = Le16(body + 14);
    if (fmt->channels < 1 || fmt->channels > 2) return -1;
    if (fmt->bits != 8 && fmt->bits != 16) return -1;
    if (rate < static_cast<uint32_t>(KitSoundMinRate) || rate > static_cast<uint32_t>(KitSoundMaxRate)) return -1;
    if (fmt->blockAlign != fmt->channels * fmt->bits / 8) return -1;
    fmt->rate = static_cast<int>(rate);
    fmt->found = 1;
    return 0;
}
}  // namespace

int KitDecodeWave(const uint8_t* data, size_t size, KitDecodedSound* out) {
    if (data == nullptr || out == nullptr || size < 12) return -1;
    if (std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) return -1;
    // The chunks end where the RIFF size says, or at the end of the file when
    // that is sooner; a chunk that then runs past the end is refused below.
    size_t end = size;
    uint64_t riffEnd = static_cast<uint64_t>(Le32(data + 4)) + 8;
    if (riffEnd < end) end = static_cast<size_t>(riffEnd);

    WaveFormat fmt = {0, 0, 0, 0, 0};
    const uint8_t* pcm = nullptr;
    size_t pcmSize = 0;
    size_t pos = 12;
    while (end - pos >= 8) {
        const uint8_t* chunk = data + pos;
        uint32_t chunkSize = Le32(chunk + 4);
        size_t body = pos + 8;
        if (chunkSize > end - body) return -1;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (fmt.found || ReadFormat(data + body, chunkSize, &fmt) != 0) return -1;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (pcm != nullptr) return -1;
            pcm = data + body;
            pcmSize = chunkSize;
        }
        // Chunks are padded to an even length; the pad byte of the last chunk
        // may be missing.
        size_t next = body + chunkSize + (chunkSize & 1u);
        if (next > end) break;
        pos = next;
    }
    if (!fmt.found || pcm == nullptr) return -1;

    int64_t frames = static_cast<int64_t>(pcmSize / static_cast<size_t>(fmt.blockAlign));
    if (frames <= 0) return -1;
    if (frames * KitSoundRate / fmt.rate > KitSoundMaxFrames) return -1;
    int16_t* stereo = static_cast<int16_t*>(std::malloc(static_cast<size_t>(frames) * 2 * sizeof(int16_t)));
    if (stereo == nullptr) return -1;
    for (int64_t i = 0; i < frames; ++i) {
        const uint8_t* frame = pcm + i * fmt.blockAlign;
        int16_t s[2] = {0, 0};
        for (int c = 0; c < fmt.channels; ++c) {
            if (fmt.bits == 8)
                s[c] = static_cast<int16_t>((frame[c] - 128) * 256);
            else
                s[c] = static_cast<int16_t>(Le16(frame + c * 2));
        }
        stereo[i * 2] = s[0];
        stereo[i * 2 + 1] = fmt.channels == 2 ? s[1] : s[0];
    }
    int rc = KitResampleStereo(stereo, frames, fmt.rate, out);
    std::free(stereo);
    return rc;
}
