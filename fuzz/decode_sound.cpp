// Fuzzes the sound decoders with arbitrary bytes as a file: a WAVE or Ogg
// Vorbis file either fails or gives a sound within the kit's limits, and a
// stream that opens plays (looped and once), seeks, and shares its headers
// with a second stream without reading outside the bytes. The bytes are
// copied to a buffer of exactly their size so that any read past the end
// shows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "kit/sound_decode.h"
#include "kit/sound_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> file(data, data + size);
    const uint8_t* bytes = file.empty() ? nullptr : file.data();
    KitDecodedSound sound = {nullptr, 0};
    if (bytes != nullptr && KitDecodeSound(bytes, size, &sound) == 0) {
        if (sound.frames <= 0 || sound.frames > KitSoundMaxFrames) std::abort();
        // Every sample is read, so an uninitialised or short buffer shows.
        int64_t sum = 0;
        for (int64_t i = 0; i < sound.frames * 2; ++i) sum += sound.samples[i];
        if (sum == INT64_MIN) std::abort();
        std::free(sound.samples);
    }
    KitOggStream* stream = KitOggStreamOpen(bytes, size);
    if (stream != nullptr) {
        int16_t out[2 * 4096];
        // Round a short stream a few times, then seek and play to the end.
        for (int i = 0; i < 8; ++i) KitOggStreamRead(stream, out, 4096, 1);
        if (KitOggStreamSeek(stream, KitOggStreamFrames(stream) / 2) == 0) {
            int64_t played = 0;
            for (int n; (n = KitOggStreamRead(stream, out, 4096, 0)) > 0 && played < 4 * 44100;) played += n;
        }
        // A second stream over the same headers outlives the first.
        KitOggStream* another = KitOggStreamOpenAnother(stream);
        KitOggStreamClose(stream);
        if (another != nullptr) {
            if (KitOggStreamFrames(another) <= 0) std::abort();
            KitOggStreamSeek(another, KitOggStreamFrames(another) / 3 + 1);
            for (int i = 0; i < 4; ++i) KitOggStreamRead(another, out, 4096, 1);
            KitOggStreamClose(another);
        }
    }
    return 0;
}
