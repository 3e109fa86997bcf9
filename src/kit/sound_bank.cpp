// The sound handles: each holds its sound and 1 to 3 playback buffers (voices)
// that StartSound takes in turn, so up to three copies of one effect overlap
// and a fourth start cuts the oldest. WAVE files (the effects) are held
// decoded; Ogg Vorbis (the music) is held as its compressed bytes, and each of
// its voices decodes its own stream while it plays, so loading stays quick.
// Every voice's stream is opened at load, so starting music never allocates.
#include "kit/sound_bank.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "kit/file_whole.h"
#include "kit/kit.h"
#include "kit/kit_files.h"
#include "kit/kit_headless.h"
#include "kit/load_report.h"
#include "kit/sound_decode.h"
#include "kit/sound_stream.h"

namespace {
struct Voice {
    int playing;
    int loop;
    int64_t position;       // next frame to play
    KitOggStream* stream;   // a streamed sound's decoder, opened at load
};

struct SoundSlot {
    int used;
    int16_t* samples;       // a decoded sound, or nullptr for a streamed one
    uint8_t* packed;        // a streamed sound's file bytes, which its streams read
    int64_t frames;
    int bufferCount;
    int nextBuffer;
    Voice voices[KitMaxSoundBuffers];
};

SoundSlot Slots[KitMaxSounds];
int64_t AdvanceRemainder = 0;   // thousandths of a frame not yet played silently

// The mix's limiter: music and effects each peak near 0.9 of full scale, so
// where they overlap the sum would clip. Above LimitLevel the whole frame is
// turned down to it at once (the envelope follows the peak without delay, so
// no sample ever passes the level) and the gain comes back over about 150 ms.
// Below the level the mix is the plain sum.
constexpr float LimitLevel = 29500.0f;
constexpr float LimiterRelease = 0.99985f;   // per frame: e^(-1 / (0.15 s * 44100))
float LimiterEnvelope = 0.0f;

// A sound file bigger than this is refused rather than read whole.
constexpr int64_t MaxSoundFileBytes = 256ll << 20;

SoundSlot* ValidSlot(int handle) {
    if (handle < 0 || handle >= KitMaxSounds || !Slots[handle].used) return nullptr;
    return &Slots[handle];
}

void ReleaseSlot(SoundSlot& slot) {
    for (Voice& v : slot.voices) KitOggStreamClose(v.stream);
    std::free(slot.samples);
    std::free(slot.packed);
    slot = SoundSlot{};
}

void PlayOn(Voice& v, int64_t frames, int64_t length) {
    v.position += frames;
    if (v.position < length) return;
    if (v.loop) {
        v.position %= length;
    } else {
        v.playing = 0;
        v.position = length;
    }
}

// LoadSoundFile's work: the handle, or -1 with why in *why.
int LoadSound(const char* path, int bufferCount, const char** why) {
    int64_t size = 0;
    uint8_t* data = KitReadWholeFile(path, MaxSoundFileBytes, &size, why);
    if (data == nullptr) return -1;
    *why = "damaged";
    SoundSlot loaded = {};
    if (bufferCount < 1 || bufferCount > KitMaxSoundBuffers) bufferCount = KitMaxSoundBuffers;
    if (size >= 4 && std::memcmp(data, "OggS", 4) == 0) {
        // Opening the first voice's stream checks the file and gives its length;
        // the others share its headers.
        loaded.voices[0].stream = KitOggStreamOpen(data, static_cast<size_t>(size));
        if (loaded.voices[0].stream == nullptr) {
            std::free(data);
            return -1;
        }
        loaded.packed = data;
        loaded.frames = KitOggStreamFrames(loaded.voices[0].stream);
        for (int b = 1; b < bufferCount; ++b) {
            loaded.voices[b].stream = KitOggStreamOpenAnother(loaded.voices[0].stream);
            if (loaded.voices[b].stream == nullptr) {
                ReleaseSlot(loaded);
                *why = "no memory";
                return -1;
            }
        }
    } else {
        KitDecodedSound sound;
        int rc = KitDecodeSound(data, static_cast<size_t>(size), &sound);
        std::free(data);
        if (rc != 0) return -1;
        loaded.samples = sound.samples;
        loaded.frames = sound.frames;
    }
    loaded.bufferCount = bufferCount;
    loaded.used = 1;
    for (int handle = 0; handle < KitMaxSounds; ++handle) {
        if (Slots[handle].used) continue;
        KitSoundLock();
        Slots[handle] = loaded;
        KitSoundUnlock();
        return handle;
    }
    ReleaseSlot(loaded);
    *why = "too many sounds";
    return -1;
}
}  // namespace

int LoadSoundFile(const char* path, int bufferCount, int) {
    const char* why = nullptr;
    int handle = LoadSound(path, bufferCount, &why);
    if (handle < 0) KitReportLoadFailure(path, why);
    return handle;
}

int StartSound(int handle, int playType, int fromStart) {
    SoundSlot* slot = ValidSlot(handle);
    if (slot == nullptr) return -1;
    int buffer = slot->nextBuffer;
    Voice& v = slot->voices[buffer];
    KitSoundLock();
    slot->nextBuffer = (buffer + 1) % slot->bufferCount;
    // The buffer is stopped first if it still sounds, then started again.
    v.playing = 0;
    if (fromStart || v.position >= slot->frames) v.position = 0;
    v.loop = playType == KitPlayLoop;
    v.playing = v.stream == nullptr || KitOggStreamSeek(v.stream, v.position) == 0;
    KitSoundUnlock();
    if (KitIsHeadless()) KitHeadlessRecordSound(0, handle, buffer, playType);
    return 0;
}

int StopSound(int handle) {
    SoundSlot* slot = ValidSlot(handle);
    if (slot == nullptr) return -1;
    KitSoundLock();
    for (Voice& v : slot->voices) v.playing = 0;
    KitSoundUnlock();
    if (KitIsHeadless()) KitHeadlessRecordSound(1, handle, -1, 0);
    return 0;
}

int KitIsSoundPlaying(int handle) {
    SoundSlot* slot = ValidSlot(handle);
    if (slot == nullptr) return 0;
    KitSoundLock();
    int playing = 0;
    for (int b = 0; b < slot->bufferCount; ++b) playing |= slot->voices[b].playing;
    KitSoundUnlock();
    return playing;
}

namespace {
// Adds up to n frames of a voice into sum; the voice moves on, and stops at
// the end of a single play.
void MixVoice(SoundSlot& slot, Voice& v, int32_t* sum, int n) {
    int done = 0;
    while (v.playing && done < n) {
        int take;
        if (v.stream != nullptr) {
            int16_t piece[1024 * 2];
            int ask = n - done < 1024 ? n - done : 1024;
            take = KitOggStreamRead(v.stream, piece, ask, v.loop);
            for (int i = 0; i < take * 2; ++i) sum[done * 2 + i] += piece[i];
            if (take < ask) {
                // The stream is over (or broken): the voice ends here.
                v.playing = 0;
                v.position = slot.frames;
                return;
            }
        } else {
            int64_t left = slot.frames - v.position;
            take = left < n - done ? static_cast<int>(left) : n - done;
            const int16_t* src = slot.samples + v.position * 2;
            for (int i = 0; i < take * 2; ++i) sum[done * 2 + i] += src[i];
        }
        done += take;
        PlayOn(v, take, slot.frames);
    }
}

void Limit(const int32_t* sum, int16_t* out, int frames) {
    float envelope = LimiterEnvelope;
    for (int f = 0; f < frames; ++f) {
        float left = static_cast<float>(sum[f * 2]);
        float right = static_cast<float>(sum[f * 2 + 1]);
        float peak = std::fmax(std::fabs(left), std::fabs(right));
        envelope = std::fmax(peak, envelope * LimiterRelease);
        if (envelope > LimitLevel) {
            float gain = LimitLevel / envelope;
            left *= gain;
            right *= gain;
        }
        out[f * 2] = static_cast<int16_t>(std::lrint(left));
        out[f * 2 + 1] = static_cast<int16_t>(std::lrint(right));
    }
    LimiterEnvelope = envelope;
}
}  // namespace

void KitSoundMix(int16_t* out, int frames) {
    constexpr int Chunk = 1024;
    int32_t sum[Chunk * 2];
    while (frames > 0) {
        int n = frames < Chunk ? frames : Chunk;
        for (int i = 0; i < n * 2; ++i) sum[i] = 0;
        for (SoundSlot& slot : Slots) {
            if (!slot.used) continue;
            for (int b = 0; b < slot.bufferCount; ++b) MixVoice(slot, slot.voices[b], sum, n);
        }
        Limit(sum, out, n);
        out += n * 2;
        frames -= n;
    }
}

void KitSoundAdvanceMilliseconds(int ms) {
    if (ms <= 0 || KitSoundDeviceIsOpen()) return;
    int64_t thousandths = static_cast<int64_t>(ms) * KitSoundRate + AdvanceRemainder;
    int64_t frames = thousandths / 1000;
    AdvanceRemainder = thousandths % 1000;
    for (SoundSlot& slot : Slots) {
        if (!slot.used) continue;
        for (int b = 0; b < slot.bufferCount; ++b)
            if (slot.voices[b].playing) PlayOn(slot.voices[b], frames, slot.frames);
    }
}

void KitSoundReleaseAll() {
    KitSoundLock();
    for (SoundSlot& slot : Slots) ReleaseSlot(slot);
    AdvanceRemainder = 0;
    LimiterEnvelope = 0.0f;
    KitSoundUnlock();
}
