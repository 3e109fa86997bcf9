// The sound handles: each holds its decoded samples and 1 to 3 playback
// buffers (voices) that StartSound takes in turn, so up to three copies of one
// effect overlap and a fourth start cuts the oldest.
#include "kit/sound_bank.h"

#include <cstdlib>

#include "kit/file_whole.h"
#include "kit/kit.h"
#include "kit/kit_files.h"
#include "kit/kit_headless.h"
#include "kit/sound_decode.h"

namespace {
struct Voice {
    int playing;
    int loop;
    int64_t position;   // next frame to play
};

struct SoundSlot {
    int used;
    int16_t* samples;
    int64_t frames;
    int bufferCount;
    int nextBuffer;
    Voice voices[KitMaxSoundBuffers];
};

SoundSlot Slots[KitMaxSounds];
int64_t AdvanceRemainder = 0;   // thousandths of a frame not yet played silently

// A sound file bigger than this is refused rather than read whole.
constexpr int64_t MaxSoundFileBytes = 256ll << 20;

SoundSlot* ValidSlot(int handle) {
    if (handle < 0 || handle >= KitMaxSounds || !Slots[handle].used) return nullptr;
    return &Slots[handle];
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
}  // namespace

int LoadSoundFile(const char* path, int bufferCount, int) {
    int64_t size = 0;
    uint8_t* data = KitReadWholeFile(path, MaxSoundFileBytes, &size);
    if (data == nullptr) return -1;
    KitDecodedSound sound;
    int rc = KitDecodeSound(data, size, &sound);
    std::free(data);
    if (rc != 0) return -1;
    if (bufferCount < 1 || bufferCount > KitMaxSoundBuffers) bufferCount = KitMaxSoundBuffers;
    for (int handle = 0; handle < KitMaxSounds; ++handle) {
        if (Slots[handle].used) continue;
        KitSoundLock();
        SoundSlot& slot = Slots[handle];
        slot = SoundSlot{};
        slot.samples = sound.samples;
        slot.frames = sound.frames;
        slot.bufferCount = bufferCount;
        slot.used = 1;
        KitSoundUnlock();
        return handle;
    }
    std::free(sound.samples);
    return -1;
}

int StartSound(int handle, int playType, int fromStart) {
    SoundSlot* slot = ValidSlot(handle);
    if (slot == nullptr) return -1;
    KitSoundLock();
    int buffer = slot->nextBuffer;
    slot->nextBuffer = (buffer + 1) % slot->bufferCount;
    Voice& v = slot->voices[buffer];
    // The buffer is stopped first if it still sounds, then started again.
    v.playing = 0;
    if (fromStart || v.position >= slot->frames) v.position = 0;
    v.loop = playType == KitPlayLoop;
    v.playing = 1;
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

void KitSoundMix(int16_t* out, int frames) {
    constexpr int Chunk = 1024;
    int32_t sum[Chunk * 2];
    while (frames > 0) {
        int n = frames < Chunk ? frames : Chunk;
        for (int i = 0; i < n * 2; ++i) sum[i] = 0;
        for (SoundSlot& slot : Slots) {
            if (!slot.used) continue;
            for (int b = 0; b < slot.bufferCount; ++b) {
                Voice& v = slot.voices[b];
                int done = 0;
                while (v.playing && done < n) {
                    int64_t left = slot.frames - v.position;
                    int take = left < n - done ? static_cast<int>(left) : n - done;
                    const int16_t* src = slot.samples + v.position * 2;
                    for (int i = 0; i < take * 2; ++i) sum[done * 2 + i] += src[i];
                    done += take;
                    PlayOn(v, take, slot.frames);
                }
            }
        }
        for (int i = 0; i < n * 2; ++i) {
            int32_t s = sum[i];
            out[i] = static_cast<int16_t>(s > 32767 ? 32767 : s < -32768 ? -32768 : s);
        }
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
    for (SoundSlot& slot : Slots) {
        std::free(slot.samples);
        slot = SoundSlot{};
    }
    AdvanceRemainder = 0;
    KitSoundUnlock();
}
