// Ogg Vorbis played from its compressed bytes: the music stays packed in
// memory and is decoded, a few thousand frames at a time, while it plays. Each
// playing copy of a sound has a stream of its own over the shared bytes.
// Opening a stream does all its allocating: reading, looping and seeking
// allocate nothing (the audio thread decodes, and music starts mid-game).
#pragma once

#include <cstddef>
#include <cstdint>

struct KitOggStream;

// A stream over data (which must outlive it), or nullptr when data is not an
// Ogg Vorbis stream the kit can play (no headers, a rate or length outside the
// kit's limits, no sound at all).
KitOggStream* KitOggStreamOpen(const uint8_t* data, size_t size);
// Another stream over the same sound as stream, sharing its unpacked headers
// (the codebooks), so that it costs only its decoder; nullptr when out of
// memory. The streams may be closed in any order.
KitOggStream* KitOggStreamOpenAnother(const KitOggStream* stream);
void KitOggStreamClose(KitOggStream* stream);

// The sound's length at the device rate, from the stream's own end position.
int64_t KitOggStreamFrames(const KitOggStream* stream);

// Moves to a frame (at the device rate) of the sound, decoding from the
// start up to it (only what overlaps the frame is decoded in full): 0, or -1
// when the stream cannot reach it.
int KitOggStreamSeek(KitOggStream* stream, int64_t frame);

// Gives up to frames frames of 16-bit stereo at the device rate into out. A
// looping stream starts again at its end without a gap; otherwise fewer frames
// than asked (0 at last) mean the sound is over. A stream damaged beyond
// reading ends there.
int KitOggStreamRead(KitOggStream* stream, int16_t* out, int frames, int loop);
