// Ogg Vorbis through vorbisfile, reading from the file image in memory, and
// converted to the device format by an SDL audio stream as it is decoded.
#include <vorbis/vorbisfile.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "kit/sound_decode.h"
#include "kit/sound_stream.h"

namespace {
struct MemorySource {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

size_t ReadMemory(void* ptr, size_t size, size_t count, void* source) {
    MemorySource* s = static_cast<MemorySource*>(source);
    if (size == 0 || count == 0) return 0;
    size_t left = s->size - s->pos;
    size_t whole = left / size;
    if (whole > count) whole = count;
    std::memcpy(ptr, s->data + s->pos, whole * size);
    s->pos += whole * size;
    return whole;
}

int SeekMemory(void* source, ogg_int64_t offset, int whence) {
    MemorySource* s = static_cast<MemorySource*>(source);
    ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(s->pos)
                     : whence == SEEK_END ? static_cast<ogg_int64_t>(s->size) : -1;
    if (base < 0) return -1;
    ogg_int64_t target = base + offset;
    if (target < 0 || target > static_cast<ogg_int64_t>(s->size)) return -1;
    s->pos = static_cast<size_t>(target);
    return 0;
}

long TellMemory(void* source) { return static_cast<long>(static_cast<MemorySource*>(source)->pos); }

// Vorbis orders the channels of 3 to 8 channel streams differently from SDL
// (centre before right, LFE last); each is put into the SDL layout that holds
// its speakers (-1: a silent channel), so SDL mixes them down to stereo right.
// Beyond 8 channels Vorbis fixes no order and the first two are taken.
struct ChannelMap {
    int channels;   // channels put into the SDL stream
    int from[8];    // source channel of each
};

ChannelMap MapFor(int channels) {
    switch (channels) {
        case 1: return {1, {0}};
        case 2: return {2, {0, 1}};
        case 3: return {6, {0, 2, 1, -1, -1, -1}};          // L C R
        case 4: return {4, {0, 1, 2, 3}};                   // FL FR RL RR
        case 5: return {6, {0, 2, 1, -1, 3, 4}};            // FL C FR RL RR
        case 6: return {6, {0, 2, 1, 5, 3, 4}};             // FL C FR RL RR LFE
        case 7: return {7, {0, 2, 1, 6, 5, 3, 4}};          // FL C FR SL SR RC LFE
        case 8: return {8, {0, 2, 1, 7, 5, 6, 3, 4}};       // FL C FR SL SR RL RR LFE
        default: return {2, {0, 1}};
    }
}

constexpr int MaxHoles = 64;   // damaged pages skipped before a stream counts as broken
}  // namespace

struct KitOggStream {
    MemorySource source;
    OggVorbis_File vf;
    int channels;
    long rate;
    ChannelMap map;
    int sameLayout;      // the map changes nothing (mono, stereo, four channels)
    int64_t frames;      // length at the device rate
    int64_t delivered;   // device frames given since the start
    SDL_AudioStream* convert;
    int ended;           // the decoder is done and its tail is in convert
    int holes;
    int64_t decodedSinceStart;
};

KitOggStream* KitOggStreamOpen(const uint8_t* data, size_t size) {
    if (data == nullptr || size < 4 || std::memcmp(data, "OggS", 4) != 0) return nullptr;
    KitOggStream* s = new (std::nothrow) KitOggStream{};
    if (s == nullptr) return nullptr;
    s->source = {data, size, 0};
    ov_callbacks callbacks = {ReadMemory, SeekMemory, nullptr, TellMemory};
    if (ov_open_callbacks(&s->source, &s->vf, nullptr, 0, callbacks) != 0) {
        delete s;
        return nullptr;
    }
    vorbis_info* info = ov_info(&s->vf, -1);
    ogg_int64_t total = ov_pcm_total(&s->vf, -1);
    if (info != nullptr && info->channels >= 1 && info->rate >= KitSoundMinRate && info->rate <= KitSoundMaxRate &&
        total > 0 && total <= KitSoundMaxFrames * info->rate / KitSoundRate) {
        s->channels = info->channels;
        s->rate = info->rate;
        s->map = MapFor(s->channels);
        s->sameLayout = s->map.channels == s->channels;
        for (int c = 0; c < s->map.channels && s->sameLayout; ++c) s->sameLayout = s->map.from[c] == c;
        s->frames = KitDeviceFrames(total, static_cast<int>(s->rate));
        s->convert = KitNewDeviceStream(AUDIO_S16SYS, s->map.channels, static_cast<int>(s->rate));
    }
    if (s->convert == nullptr) {
        KitOggStreamClose(s);
        return nullptr;
    }
    return s;
}

void KitOggStreamClose(KitOggStream* stream) {
    if (stream == nullptr) return;
    if (stream->convert != nullptr) SDL_FreeAudioStream(stream->convert);
    ov_clear(&stream->vf);
    delete stream;
}

int64_t KitOggStreamFrames(const KitOggStream* stream) { return stream != nullptr ? stream->frames : 0; }

int KitOggStreamSeek(KitOggStream* stream, int64_t frame) {
    if (stream == nullptr || frame < 0) return -1;
    if (frame > stream->frames) frame = stream->frames;
    if (ov_pcm_seek(&stream->vf, frame * stream->rate / KitSoundRate) != 0) return -1;
    SDL_AudioStreamClear(stream->convert);
    stream->delivered = frame;
    stream->ended = 0;
    stream->holes = 0;
    stream->decodedSinceStart = 0;
    return 0;
}

namespace {
// The decoder has reached the end of the stream (or of what can be read):
// a loop starts again from the beginning, a single play lets its tail out.
void ReachEnd(KitOggStream* s, int loop) {
    if (loop && s->decodedSinceStart > 0 && ov_pcm_seek(&s->vf, 0) == 0) {
        s->holes = 0;
        s->decodedSinceStart = 0;
        return;
    }
    if (!loop && KitFlushWithSilence(s->convert, AUDIO_S16SYS, s->map.channels, static_cast<int>(s->rate)) != 0)
        SDL_AudioStreamClear(s->convert);
    s->ended = 1;
}

// Decodes one piece of the stream into the converter.
void DecodePiece(KitOggStream* s, int loop) {
    int16_t pcm[4096];
    int section = 0;
    const int frameBytes = s->channels * 2;
    // Whole frames only, for any number of channels (up to 255).
    long got = ov_read(&s->vf, reinterpret_cast<char*>(pcm), static_cast<int>(sizeof pcm) / frameBytes * frameBytes,
                       0, 2, 1, &section);
    if (got == OV_HOLE && ++s->holes < MaxHoles) return;   // a damaged page is skipped
    // A chained stream whose later link changes the layout ends there.
    vorbis_info* link = got > 0 ? ov_info(&s->vf, section) : nullptr;
    if (got <= 0 || link == nullptr || link->channels != s->channels || link->rate != s->rate) {
        ReachEnd(s, loop);
        return;
    }
    int frames = static_cast<int>(got / frameBytes);
    s->decodedSinceStart += frames;
    int put;
    if (s->sameLayout) {
        put = SDL_AudioStreamPut(s->convert, pcm, frames * frameBytes);
    } else {
        int16_t mapped[4096];
        const int outChannels = s->map.channels;
        const int perPiece = 4096 / outChannels;
        put = 0;
        for (int done = 0; done < frames && put == 0; done += perPiece) {
            int n = frames - done < perPiece ? frames - done : perPiece;
            for (int f = 0; f < n; ++f)
                for (int c = 0; c < outChannels; ++c) {
                    int from = s->map.from[c];
                    mapped[f * outChannels + c] = from < 0 ? 0 : pcm[(done + f) * s->channels + from];
                }
            put = SDL_AudioStreamPut(s->convert, mapped, n * outChannels * 2);
        }
    }
    if (put != 0) {
        SDL_AudioStreamClear(s->convert);
        s->ended = 1;
    }
}
}  // namespace

int KitOggStreamRead(KitOggStream* stream, int16_t* out, int frames, int loop) {
    if (stream == nullptr || out == nullptr || frames <= 0) return 0;
    int given = 0;
    while (given < frames) {
        int64_t want = frames - given;
        // A single play ends at its length exactly; the silence behind the
        // tail is never given.
        if (!loop && want > stream->frames - stream->delivered) want = stream->frames - stream->delivered;
        if (want <= 0) break;
        int n = SDL_AudioStreamGet(stream->convert, out + given * 2, static_cast<int>(want * 4));
        if (n < 0) break;
        given += n / 4;
        stream->delivered += n / 4;
        if (loop && stream->delivered >= stream->frames) stream->delivered -= stream->frames;
        if (n > 0) continue;
        if (stream->ended) break;
        DecodePiece(stream, loop);
    }
    return given;
}

int KitDecodeOgg(const uint8_t* data, size_t size, KitDecodedSound* out) {
    if (data == nullptr || out == nullptr) return -1;
    KitOggStream* stream = KitOggStreamOpen(data, size);
    if (stream == nullptr) return -1;
    // Grown as the stream gives frames, as a damaged stream may end long before
    // the length its last page claims.
    int16_t* samples = nullptr;
    int64_t frames = 0;
    int64_t capacity = 0;
    int failed = 0;
    for (;;) {
        if (frames == capacity) {
            int64_t grown = capacity ? capacity * 2 : 65536;
            if (grown > stream->frames) grown = stream->frames;
            if (grown <= capacity) break;
            int16_t* bigger = static_cast<int16_t*>(std::realloc(samples, static_cast<size_t>(grown) * 4));
            if (bigger == nullptr) {
                failed = 1;
                break;
            }
            samples = bigger;
            capacity = grown;
        }
        int ask = capacity - frames < 65536 ? static_cast<int>(capacity - frames) : 65536;
        int n = KitOggStreamRead(stream, samples + frames * 2, ask, 0);
        frames += n;
        if (n < ask) break;
    }
    KitOggStreamClose(stream);
    if (failed || frames == 0) {
        std::free(samples);
        return -1;
    }
    out->samples = samples;
    out->frames = frames;
    return 0;
}
