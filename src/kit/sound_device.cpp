// The audio device: SDL pulls 16-bit stereo at 44.1 kHz from the mixer. Where
// no device can be opened the game runs silent; whatever SDL or the sound
// libraries below it would print on the way is kept off the terminal.
#include <SDL2/SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "kit/sound_bank.h"
#include "kit/sound_decode.h"

namespace {
SDL_AudioDeviceID Device = 0;

void Pull(void*, Uint8* stream, int length) {
    // SDL holds the device's lock while it runs this.
    KitSoundMix(reinterpret_cast<int16_t*>(stream), length / 4);
}

// Points stderr at /dev/null while the audio libraries probe for a device
// (ALSA and PulseAudio report a missing one there themselves).
struct QuietStderr {
    int saved = -1;
    QuietStderr() {
        std::fflush(stderr);
        int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null < 0) return;
        saved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        if (saved >= 0) dup2(null, STDERR_FILENO);
        close(null);
    }
    ~QuietStderr() {
        if (saved < 0) return;
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
};
}  // namespace

int KitSoundOpenDevice() {
    if (Device != 0) return 0;
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return -1;
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = KitSoundRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = Pull;
    SDL_AudioSpec have;
    // No changes allowed: SDL converts to whatever the hardware takes.
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return -1;
    }
    Device = device;
    SDL_PauseAudioDevice(Device, 0);
    return 0;
}

void KitSoundCloseDevice() {
    if (Device == 0) return;
    SDL_CloseAudioDevice(Device);  // waits for a running callback to finish
    Device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int KitSoundDeviceIsOpen() { return Device != 0; }

void KitSoundLock() {
    if (Device != 0) SDL_LockAudioDevice(Device);
}

void KitSoundUnlock() {
    if (Device != 0) SDL_UnlockAudioDevice(Device);
}
