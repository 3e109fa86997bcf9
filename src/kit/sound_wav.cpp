// RIFF WAVE through SDL's own reader, from the file image in memory: PCM of 8
// to 32 bits, IEEE float, µ-law, A-law, IMA and Microsoft ADPCM, any channel
// layout SDL can mix down to stereo.
#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>

#include "kit/sound_decode.h"

namespace {
uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// SDL allocates each chunk at the size its header gives before it reads it, so
// a few hostile bytes could make it ask for gigabytes. The chunk headers are
// walked first: every chunk must fit in the file, within the RIFF size when
// that is smaller.
bool ChunksFitTheFile(const uint8_t* data, size_t size) {
    if (std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) return false;
    size_t end = size;
    uint64_t riffEnd = static_cast<uint64_t>(Le32(data + 4)) + 8;
    if (riffEnd < end) end = static_cast<size_t>(riffEnd);
    if (end < 12) return false;   // a RIFF size too small to hold "WAVE"
    for (size_t pos = 12; end - pos >= 8;) {
        uint32_t chunkSize = Le32(data + pos + 4);
        size_t body = pos + 8;
        if (chunkSize > end - body) return false;
        // Chunks are padded to an even length; the last one's pad may be missing.
        size_t next = body + chunkSize + (chunkSize & 1u);
        if (next > end) break;
        pos = next;
    }
    return true;
}

// SDL by default plays a truncated file up to its last whole block and looks
// for chunks past a zero RIFF size; a file whose chunks run past its end is
// refused here instead, and the chunks end where the RIFF size says or at the
// end of the file when that is sooner (recorders that stream leave the RIFF
// size too big). A compressed file's fact chunk gives its exact length (its
// last block is padded).
void SetWaveReading() {
    SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "strict");
    SDL_SetHint(SDL_HINT_WAVE_RIFF_CHUNK_SIZE, "force");
    SDL_SetHint(SDL_HINT_WAVE_FACT_CHUNK, "truncate");
}
}  // namespace

int KitDecodeWave(const uint8_t* data, size_t size, KitDecodedSound* out) {
    if (data == nullptr || out == nullptr || size < 12 || size > 0x7FFFFFFF) return -1;
    if (!ChunksFitTheFile(data, size)) return -1;
    SetWaveReading();
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (rw == nullptr) return -1;
    SDL_AudioSpec spec;
    Uint8* pcm = nullptr;
    Uint32 bytes = 0;
    if (SDL_LoadWAV_RW(rw, 1, &spec, &pcm, &bytes) == nullptr) return -1;
    int rc = -1;
    int frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
    int64_t frames = frameBytes > 0 ? bytes / frameBytes : 0;
    if (frames > 0 && spec.freq >= KitSoundMinRate && spec.freq <= KitSoundMaxRate)
        rc = KitConvertToDevice(pcm, frames, spec.format, spec.channels, spec.freq, out);
    SDL_FreeWAV(pcm);
    return rc;
}
