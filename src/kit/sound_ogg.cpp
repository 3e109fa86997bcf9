// Ogg Vorbis through vorbisfile, reading from the file image in memory. The
// stream is decoded whole into 16-bit stereo (mono doubled, further channels
// dropped) and then resampled to the device rate.
#include <vorbis/vorbisfile.h>

#include <cstdlib>
#include <cstring>

#include "kit/sound_decode.h"

namespace {
struct MemoryStream {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

size_t ReadMemory(void* ptr, size_t size, size_t count, void* source) {
    MemoryStream* s = static_cast<MemoryStream*>(source);
    if (size == 0 || count == 0) return 0;
    size_t left = s->size - s->pos;
    size_t whole = left / size;
    if (whole > count) whole = count;
    std::memcpy(ptr, s->data + s->pos, whole * size);
    s->pos += whole * size;
    return whole;
}

int SeekMemory(void* source, ogg_int64_t offset, int whence) {
    MemoryStream* s = static_cast<MemoryStream*>(source);
    ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(s->pos)
                     : whence == SEEK_END ? static_cast<ogg_int64_t>(s->size) : -1;
    if (base < 0) return -1;
    ogg_int64_t target = base + offset;
    if (target < 0 || target > static_cast<ogg_int64_t>(s->size)) return -1;
    s->pos = static_cast<size_t>(target);
    return 0;
}

long TellMemory(void* source) { return static_cast<long>(static_cast<MemoryStream*>(source)->pos); }

// A growing buffer of stereo frames at the stream's own rate.
struct FrameBuffer {
    int16_t* samples;
    int64_t frames;
    int64_t capacity;
};

int Append(FrameBuffer* b, const int16_t* in, int64_t frames, int channels) {
    if (b->frames + frames > b->capacity) {
        int64_t capacity = b->capacity ? b->capacity : 65536;
        while (capacity < b->frames + frames) capacity *= 2;
        int16_t* grown = static_cast<int16_t*>(std::realloc(b->samples, static_cast<size_t>(capacity) * 4));
        if (grown == nullptr) return -1;
        b->samples = grown;
        b->capacity = capacity;
    }
    int16_t* dst = b->samples + b->frames * 2;
    for (int64_t i = 0; i < frames; ++i) {
        dst[i * 2] = in[i * channels];
        dst[i * 2 + 1] = in[i * channels + (channels > 1 ? 1 : 0)];
    }
    b->frames += frames;
    return 0;
}
}  // namespace

int KitDecodeOgg(const uint8_t* data, size_t size, KitDecodedSound* out) {
    if (data == nullptr || out == nullptr) return -1;
    MemoryStream stream = {data, size, 0};
    ov_callbacks callbacks = {ReadMemory, SeekMemory, nullptr, TellMemory};
    OggVorbis_File vf;
    if (ov_open_callbacks(&stream, &vf, nullptr, 0, callbacks) != 0) return -1;

    int rc = -1;
    FrameBuffer buffer = {nullptr, 0, 0};
    vorbis_info* info = ov_info(&vf, -1);
    if (info != nullptr && info->channels >= 1 && info->rate >= KitSoundMinRate && info->rate <= KitSoundMaxRate) {
        const int channels = info->channels;
        const long rate = info->rate;
        int16_t pcm[4096];
        int64_t limit = KitSoundMaxFrames * rate / KitSoundRate + 1;
        int failed = 0;
        int holes = 0;
        for (;;) {
            int section = 0;
            // Whole frames only, for any number of channels (up to 255).
            long got = ov_read(&vf, reinterpret_cast<char*>(pcm),
                               static_cast<int>(sizeof pcm) / (channels * 2) * (channels * 2), 0, 2, 1, &section);
            if (got == 0) break;
            if (got == OV_HOLE && ++holes < 64) continue;  // damaged pages are skipped
            if (got < 0) {
                failed = 1;
                break;
            }
            // A chained stream whose later link changes the layout ends here.
            vorbis_info* linkInfo = ov_info(&vf, section);
            if (linkInfo == nullptr || linkInfo->channels != channels || linkInfo->rate != rate) break;
            int64_t frames = got / (channels * 2);
            if (buffer.frames + frames > limit) {
                failed = 1;
                break;
            }
            if (Append(&buffer, pcm, frames, channels) != 0) {
                failed = 1;
                break;
            }
        }
        if (!failed && buffer.frames > 0)
            rc = KitResampleStereo(buffer.samples, buffer.frames, static_cast<int>(rate), out);
    }
    std::free(buffer.samples);
    ov_clear(&vf);
    return rc;
}
