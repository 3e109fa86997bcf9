// Ogg Vorbis decoded with libogg and libvorbis straight from the file image in
// memory, and converted to the device format by an SDL audio stream as it is
// decoded.
//
// Music starts, loops and seeks while the game runs, and the audio thread
// decodes it: none of that may allocate. libvorbisfile cannot promise that (its
// seek bisects the file through its own buffers and re-reads headers), so the
// kit drives the two libraries itself: the headers are unpacked once per sound
// and shared by its streams, each stream's buffers are grown to their working
// size when it opens, and going back to the start is a reset of the page
// reader, the packet assembler and the decoder's overlap.
#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "kit/sound_decode.h"
#include "kit/sound_stream.h"

// libvorbis's block arena, exported by the library for its codec back ends and
// stable since its first release: growing it once at open is the only way to
// keep the decoder from allocating on a packet bigger than those it has seen.
extern "C" void* _vorbis_block_alloc(vorbis_block* vb, long bytes);
extern "C" void _vorbis_block_ripcord(vorbis_block* vb);

namespace {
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

constexpr int MaxHoles = 64;        // damaged pages skipped before a stream counts as broken
constexpr int PieceSamples = 4096;  // samples (all channels) decoded into the converter at a time
constexpr long FeedBytes = 4096;    // file bytes handed to the page reader at a time

// A sound's unpacked headers, shared by every stream over it: the codebooks
// are the biggest part of a decoder, and only read while decoding.
struct OggHeaders {
    int users;
    const uint8_t* data;
    size_t size;
    int serial;          // the Vorbis stream's serial number
    vorbis_info info;
    int64_t sourceFrames;   // length at the stream's own rate (-1 until the first stream has walked it)
    // What walking the sound did to the first stream's buffers: the size its
    // page reader grew to, and whether its packet assembler grew at all.
    long syncBytes;
    int assemblerGrew;
};

void ReleaseHeaders(OggHeaders* h) {
    if (h == nullptr || --h->users > 0) return;
    vorbis_info_clear(&h->info);
    delete h;
}
}  // namespace

struct KitOggStream {
    OggHeaders* headers;
    size_t pos;   // next file byte for the page reader
    ogg_sync_state sync;
    ogg_stream_state packets;
    vorbis_dsp_state dsp;
    vorbis_block block;
    int dspReady;
    int blockReady;
    int sawData;     // a data page of the stream has gone in (a new stream's first page ends it)
    int linkOver;    // no more pages of the stream: the file ended or a new stream began
    int lastPacket;  // the end-of-stream packet has been decoded
    int channels;
    long rate;
    ChannelMap map;
    int sameLayout;      // the map changes nothing (mono, stereo, four channels)
    int pieceFrames;     // source frames decoded at a time
    int64_t frames;      // length at the device rate
    int64_t delivered;   // device frames given since the start
    SDL_AudioStream* convert;
    int ended;           // the decoder is done and its tail is in convert
    int64_t dropFrames;  // converted frames to drop before the next read gives any (a seek's)
    int holes;
    int64_t decodedSinceStart;
};

namespace {
// The next page of the file that ogg_sync accepts (its checksum right), or -1
// at the end of the file.
int NextRawPage(KitOggStream* s, ogg_page* page) {
    for (;;) {
        int got = ogg_sync_pageout(&s->sync, page);
        if (got == 1) return 0;
        if (got < 0) continue;   // bytes skipped to the next page
        const OggHeaders* h = s->headers;
        if (s->pos >= h->size) return -1;
        long feed = h->size - s->pos < static_cast<size_t>(FeedBytes) ? static_cast<long>(h->size - s->pos) : FeedBytes;
        char* buffer = ogg_sync_buffer(&s->sync, feed);
        if (buffer == nullptr) return -1;
        std::memcpy(buffer, h->data + s->pos, static_cast<size_t>(feed));
        ogg_sync_wrote(&s->sync, feed);
        s->pos += static_cast<size_t>(feed);
    }
}

// Puts the next page of the Vorbis stream into the packet assembler: 0, or -1
// when there is none (the file ended, or a new stream of a chained file began:
// the stream is its first link).
int NextPage(KitOggStream* s, ogg_page* page) {
    if (s->linkOver) return -1;
    for (;;) {
        if (NextRawPage(s, page) != 0) break;
        if (ogg_page_bos(page) && s->sawData) break;   // the next link begins
        if (ogg_page_serialno(page) != s->headers->serial) continue;   // a stream multiplexed beside it
        if (!ogg_page_bos(page)) s->sawData = 1;
        ogg_stream_pagein(&s->packets, page);
        return 0;
    }
    s->linkOver = 1;
    return -1;
}

// Back to the first byte of the file with an empty decoder; allocates nothing.
void Restart(KitOggStream* s) {
    ogg_sync_reset(&s->sync);
    ogg_stream_reset_serialno(&s->packets, s->headers->serial);
    if (s->dspReady) vorbis_synthesis_restart(&s->dsp);
    s->pos = 0;
    s->sawData = 0;
    s->linkOver = 0;
    s->lastPacket = 0;
}

// Finds the Vorbis stream and unpacks its three headers into h->info.
int ReadHeaders(KitOggStream* s, OggHeaders* h) {
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    int headers = 0;
    int found = 0;
    int failed = 0;
    ogg_page page;
    while (!failed && headers < 3 && NextRawPage(s, &page) == 0) {
        if (!found) {
            // The streams' first pages all come first; the Vorbis one among them.
            if (!ogg_page_bos(&page)) break;
            ogg_stream_reset_serialno(&s->packets, ogg_page_serialno(&page));
            ogg_packet packet;
            if (ogg_stream_pagein(&s->packets, &page) != 0 || ogg_stream_packetout(&s->packets, &packet) != 1 ||
                vorbis_synthesis_idheader(&packet) != 1)
                continue;
            if (vorbis_synthesis_headerin(&h->info, &comment, &packet) != 0) break;
            h->serial = ogg_page_serialno(&page);
            found = 1;
            headers = 1;
            continue;
        }
        if (ogg_page_serialno(&page) != h->serial) continue;
        if (ogg_stream_pagein(&s->packets, &page) != 0) continue;
        ogg_packet packet;
        int got;
        while (headers < 3 && (got = ogg_stream_packetout(&s->packets, &packet)) != 0) {
            if (got < 0 || vorbis_synthesis_headerin(&h->info, &comment, &packet) != 0) {
                failed = 1;
                break;
            }
            ++headers;
        }
    }
    vorbis_comment_clear(&comment);
    return !failed && headers == 3 ? 0 : -1;
}

// Runs every page and packet of the stream through this stream's page reader
// and packet assembler, so their buffers reach the size playing needs (a play
// goes through the same pages in the same order), and measures the length:
// the last page's position less where the first audio page says the sound
// starts, reckoned the way libvorbisfile does.
int64_t WalkStream(KitOggStream* s) {
    Restart(s);
    int headerPackets = 0;
    long lastBlock = -1;
    int64_t counted = 0;   // samples the packets before the first audio page's end give
    int64_t start = -1;    // where the sound starts, once known
    int64_t last = -1;     // the last page's position
    ogg_page page;
    while (NextPage(s, &page) == 0) {
        int audioPage = headerPackets >= 3;
        ogg_packet packet;
        int got;
        while ((got = ogg_stream_packetout(&s->packets, &packet)) != 0) {
            if (got < 0) continue;
            if (headerPackets < 3) {
                ++headerPackets;
                continue;
            }
            if (start >= 0) continue;
            long block = vorbis_packet_blocksize(&s->headers->info, &packet);
            if (block < 0) continue;
            if (lastBlock != -1) counted += (lastBlock + block) >> 2;
            lastBlock = block;
        }
        int64_t position = ogg_page_granulepos(&page);
        if (position == -1) continue;
        last = position;
        if (audioPage && start < 0) start = position - counted > 0 ? position - counted : 0;
    }
    if (start < 0) start = counted;
    Restart(s);
    return last - start > 0 ? last - start : 0;
}

// The most a packet can take from the block arena: the block's samples, the
// residue decoder's partition words (a pointer per sample at worst) and the
// floors' small tables, for every channel.
long ArenaBytes(const vorbis_info* info) {
    long block = vorbis_info_blocksize(const_cast<vorbis_info*>(info), 1);
    return info->channels * (block * static_cast<long>(sizeof(float) + sizeof(void*)) + 1024) + 4096;
}

// A stream over headers that are already read: its decoder, its buffers at
// their working size, and its converter.
KitOggStream* NewStream(OggHeaders* h) {
    KitOggStream* s = new (std::nothrow) KitOggStream{};
    if (s == nullptr) return nullptr;
    s->headers = h;
    ++h->users;
    ogg_sync_init(&s->sync);
    ogg_stream_init(&s->packets, h->serial);
    return s;
}

int FinishStream(KitOggStream* s) {
    OggHeaders* h = s->headers;
    const vorbis_info& info = h->info;
    if (info.channels < 1) return -1;
    // The first stream of a sound walks it, for its length and for its own
    // buffers. Playing asks the same of every stream's buffers (the same pages
    // in the same order), so the others are grown to the sizes the walk left:
    // the page reader through its own call, the packet assembler (which keeps
    // its first size for the usual pages of a few kilobytes) by a walk of its
    // own where it had to grow.
    if (h->sourceFrames < 0) {
        ogg_stream_state fresh;   // the sizes another stream starts with
        ogg_stream_init(&fresh, 0);
        long body = fresh.body_storage, lacing = fresh.lacing_storage;
        ogg_stream_clear(&fresh);
        h->sourceFrames = WalkStream(s);
        h->syncBytes = s->sync.storage;
        h->assemblerGrew = s->packets.body_storage != body || s->packets.lacing_storage != lacing;
    } else if (h->assemblerGrew) {
        if (WalkStream(s) != h->sourceFrames) return -1;
    } else if (ogg_sync_buffer(&s->sync, h->syncBytes) == nullptr) {
        return -1;
    }
    if (info.channels < 1 || info.rate < KitSoundMinRate || info.rate > KitSoundMaxRate) return -1;
    if (h->sourceFrames <= 0 || h->sourceFrames > KitSoundMaxFrames * info.rate / KitSoundRate) return -1;
    if (vorbis_synthesis_init(&s->dsp, &h->info) != 0) return -1;
    s->dspReady = 1;
    if (vorbis_block_init(&s->dsp, &s->block) != 0) return -1;
    s->blockReady = 1;
    if (_vorbis_block_alloc(&s->block, ArenaBytes(&info)) == nullptr) return -1;
    _vorbis_block_ripcord(&s->block);
    s->channels = info.channels;
    s->rate = info.rate;
    s->map = MapFor(s->channels);
    s->sameLayout = s->map.channels == s->channels;
    for (int c = 0; c < s->map.channels && s->sameLayout; ++c) s->sameLayout = s->map.from[c] == c;
    // At the device rate the converter only copies or remixes: pieces of at
    // most 2048 frames stay within the two packets of its queue that it keeps
    // when cleared. A resampled stream keeps its pieces as they were.
    s->pieceFrames = PieceSamples / s->channels;
    if (s->rate == KitSoundRate && s->pieceFrames > 2048) s->pieceFrames = 2048;
    if (s->pieceFrames < 1) s->pieceFrames = 1;
    s->frames = KitDeviceFrames(h->sourceFrames, static_cast<int>(s->rate));
    s->convert = KitNewDeviceStream(AUDIO_S16SYS, s->map.channels, static_cast<int>(s->rate));
    if (s->convert == nullptr) return -1;
    // The biggest piece DecodePiece puts, in silence, grows the converter's
    // work areas.
    int16_t silence[PieceSamples] = {};
    int16_t out[4096];
    int putFrames = s->pieceFrames;
    if (!s->sameLayout && putFrames > PieceSamples / s->map.channels) putFrames = PieceSamples / s->map.channels;
    if (SDL_AudioStreamPut(s->convert, silence, putFrames * (s->sameLayout ? s->channels : s->map.channels) * 2) != 0)
        return -1;
    while (SDL_AudioStreamGet(s->convert, out, sizeof out) > 0) {
    }
    SDL_AudioStreamClear(s->convert);
    return 0;
}

// Decodes up to max frames as 16-bit samples, rounded and clipped as
// libvorbisfile does: the frames given, 0 at the end, or OV_HOLE where a page
// is missing.
int DecodeFrames(KitOggStream* s, int16_t* out, int max) {
    for (;;) {
        float** pcm;
        int ready = vorbis_synthesis_pcmout(&s->dsp, &pcm);
        if (ready > 0) {
            int n = ready < max ? ready : max;
            for (int c = 0; c < s->channels; ++c) {
                const float* from = pcm[c];
                int16_t* to = out + c;
                for (int i = 0; i < n; ++i, to += s->channels) {
                    long v = std::lrint(static_cast<double>(from[i] * 32768.f));
                    *to = static_cast<int16_t>(v > 32767 ? 32767 : v < -32768 ? -32768 : v);
                }
            }
            vorbis_synthesis_read(&s->dsp, n);
            return n;
        }
        if (s->lastPacket) return 0;
        ogg_packet packet;
        int got = ogg_stream_packetout(&s->packets, &packet);
        if (got < 0) return OV_HOLE;
        if (got == 0) {
            ogg_page page;
            if (NextPage(s, &page) != 0) s->lastPacket = 1;
            continue;
        }
        // Packets that are not audio (the headers again after a restart, or
        // damage) are passed over.
        if (vorbis_synthesis(&s->block, &packet) == 0) vorbis_synthesis_blockin(&s->dsp, &s->block);
        if (packet.e_o_s) s->lastPacket = 1;
    }
}

// From the start, moves the decoder to a source frame, as libvorbisfile's
// seek does: once a packet has given the stream its position (the start of a
// stream may be trimmed by it), packets whose samples and overlap all lie
// before the frame are only counted, not decoded; the rest are decoded and
// their samples dropped. With whole set, the samples of the packet that holds
// the frame are all kept: the converter then sees the same pieces as from the
// start (its vector and scalar paths round differently, so the pieces'
// bounds show in the samples), and the frames before the target are dropped
// from its output. The frames left to drop so, or -1 when the stream ends
// first.
int64_t SkipTo(KitOggStream* s, int64_t target, int whole) {
    vorbis_info* info = &s->headers->info;
    const long longBlock = vorbis_info_blocksize(info, 1);
    int64_t at = 0;
    long lastBlock = 0;
    int positioned = 0;
    for (;;) {
        int ready = vorbis_synthesis_pcmout(&s->dsp, nullptr);
        if (ready > 0) {
            if (whole && at + ready > target) return target - at;
            int drop = target - at < ready ? static_cast<int>(target - at) : ready;
            vorbis_synthesis_read(&s->dsp, drop);
            at += drop;
            if (at >= target) return 0;
            continue;
        }
        if (s->lastPacket) return -1;
        ogg_packet packet;
        int got = ogg_stream_packetpeek(&s->packets, &packet);
        if (got == 0) {
            ogg_page page;
            if (NextPage(s, &page) != 0) s->lastPacket = 1;
            continue;
        }
        if (got < 0) continue;   // a hole, which the peek has passed
        ogg_stream_packetout(&s->packets, nullptr);
        long block = vorbis_packet_blocksize(info, &packet);
        if (block < 0) continue;   // not audio
        // This packet's samples end by at + span; the next one's overlap with
        // it (at most a long block's worth) must end before the frame too.
        int64_t span = lastBlock != 0 ? (lastBlock + block) >> 2 : 0;
        if (positioned && at + span + ((block + longBlock) >> 2) < target) {
            if (vorbis_synthesis_trackonly(&s->block, &packet) == 0 &&
                vorbis_synthesis_blockin(&s->dsp, &s->block) == 0) {
                at += span;
                lastBlock = block;
            }
        } else if (vorbis_synthesis(&s->block, &packet) == 0 && vorbis_synthesis_blockin(&s->dsp, &s->block) == 0) {
            lastBlock = block;
        }
        if (packet.granulepos != -1) positioned = 1;
        if (packet.e_o_s) s->lastPacket = 1;
    }
}
}  // namespace

KitOggStream* KitOggStreamOpen(const uint8_t* data, size_t size) {
    if (data == nullptr || size < 4 || std::memcmp(data, "OggS", 4) != 0) return nullptr;
    OggHeaders* h = new (std::nothrow) OggHeaders{};
    if (h == nullptr) return nullptr;
    h->data = data;
    h->size = size;
    h->sourceFrames = -1;
    vorbis_info_init(&h->info);
    KitOggStream* s = NewStream(h);   // the stream holds the headers from here on
    if (s == nullptr) {
        vorbis_info_clear(&h->info);
        delete h;
        return nullptr;
    }
    if (ReadHeaders(s, h) != 0 || FinishStream(s) != 0) {
        KitOggStreamClose(s);
        return nullptr;
    }
    return s;
}

KitOggStream* KitOggStreamOpenAnother(const KitOggStream* stream) {
    if (stream == nullptr) return nullptr;
    KitOggStream* s = NewStream(stream->headers);
    if (s == nullptr) return nullptr;
    if (FinishStream(s) != 0) {
        KitOggStreamClose(s);
        return nullptr;
    }
    return s;
}

void KitOggStreamClose(KitOggStream* stream) {
    if (stream == nullptr) return;
    if (stream->convert != nullptr) SDL_FreeAudioStream(stream->convert);
    if (stream->blockReady) vorbis_block_clear(&stream->block);
    if (stream->dspReady) vorbis_dsp_clear(&stream->dsp);
    ogg_stream_clear(&stream->packets);
    ogg_sync_clear(&stream->sync);
    ReleaseHeaders(stream->headers);
    delete stream;
}

int64_t KitOggStreamFrames(const KitOggStream* stream) { return stream != nullptr ? stream->frames : 0; }

int KitOggStreamSeek(KitOggStream* stream, int64_t frame) {
    if (stream == nullptr || frame < 0) return -1;
    if (frame > stream->frames) frame = stream->frames;
    Restart(stream);
    // At the device rate a source frame is a device frame, and the target's
    // packet goes through the converter whole; a resampled stream starts its
    // converter afresh at the target.
    int64_t target = frame * stream->rate / KitSoundRate;
    int64_t drop = target > 0 ? SkipTo(stream, target, stream->rate == KitSoundRate) : 0;
    if (drop < 0) return -1;
    SDL_AudioStreamClear(stream->convert);
    stream->dropFrames = drop;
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
    if (loop && s->decodedSinceStart > 0) {
        Restart(s);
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
    int16_t pcm[PieceSamples];
    int frames = DecodeFrames(s, pcm, s->pieceFrames);
    if (frames == OV_HOLE && ++s->holes < MaxHoles) return;   // a damaged page is skipped
    if (frames <= 0) {
        ReachEnd(s, loop);
        return;
    }
    s->decodedSinceStart += frames;
    int put;
    if (s->sameLayout) {
        put = SDL_AudioStreamPut(s->convert, pcm, frames * s->channels * 2);
    } else {
        int16_t mapped[PieceSamples];
        const int outChannels = s->map.channels;
        const int perPiece = PieceSamples / outChannels;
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
    while (stream->dropFrames > 0) {
        int16_t dropped[1024 * 2];
        int ask = stream->dropFrames < 1024 ? static_cast<int>(stream->dropFrames) : 1024;
        int n = SDL_AudioStreamGet(stream->convert, dropped, ask * 4);
        if (n < 0 || (n == 0 && stream->ended)) stream->dropFrames = 0;
        stream->dropFrames -= n > 0 ? n / 4 : 0;
        if (n == 0 && !stream->ended) DecodePiece(stream, loop);
    }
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
