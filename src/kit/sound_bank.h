// The kit's sounds: the handle table, the voices (playback buffers) of each
// handle, the mixer that the audio device pulls from, and the clock that plays
// sounds on without a device.
#pragma once

#include <cstdint>

constexpr int KitMaxSounds = 256;
constexpr int KitMaxSoundBuffers = 3;

// Adds every sounding voice into out (interleaved stereo, frames long) and
// moves the voices on. A sum louder than the limiter's level is turned down to
// it, so the mix never clips. The caller holds the sound lock (the
// audio callback runs under the device's lock).
void KitSoundMix(int16_t* out, int frames);

// Without an audio device, plays the sounding voices on by this many
// milliseconds (so once-sounds end); nothing while a device pulls them.
void KitSoundAdvanceMilliseconds(int ms);

// Releases every sound (KitShutdown); handles become invalid.
void KitSoundReleaseAll();

// The audio device (SDL back end). Open: 0, or -1 when there is none (the
// program then runs silent, saying nothing).
int KitSoundOpenDevice();
void KitSoundCloseDevice();
int KitSoundDeviceIsOpen();
void KitSoundLock();
void KitSoundUnlock();

// Provided by the headless back end: records a start (kind 0) or stop (kind 1).
void KitHeadlessRecordSound(int kind, int handle, int buffer, int playType);
