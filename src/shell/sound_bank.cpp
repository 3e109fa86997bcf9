/*
 * Holds the handles of two music tracks and ten effects, filled by LoadSounds, and the handle of
 * the running track. A request sets one flag per effect id; PlayRequestedSoundEffects starts the
 * flagged effects and clears every flag.
 */
#include "shell/sound_bank.h"

#include "kit/kit.h"

namespace {
const char* const MusicFiles[2] = {"data/bgm/nogame.ogg", "data/bgm/game.ogg"};
const char* const EffectFiles[10] = {
    "data/se/buttonpress.wav", "data/se/countnum.wav", "data/se/countgo.wav", "data/se/pause.wav",
    "data/se/return.wav",      "data/se/bomb.wav",     "data/se/addball.wav", "data/se/clear.wav",
    "data/se/rotate.wav",      "data/se/drop.wav",
};

int MusicHandles[2] = {-1, -1};
int CurrentMusic = -1;
int SoundHandles[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
unsigned char SoundRequests[10];
}  // namespace

void LoadSounds() {
    CurrentMusic = -1;
    for (int n = 0; n < 2; n++) MusicHandles[n] = LoadSoundFile(MusicFiles[n], 3, -1);
    for (unsigned char& request : SoundRequests) request = 0;
    for (int id = 0; id < 10; id++) SoundHandles[id] = LoadSoundFile(EffectFiles[id], 3, -1);
}

// Starting a track always starts it from its beginning, even the one playing.
void PlayMusic(unsigned int number) {
    if (CurrentMusic != -1) StopSound(CurrentMusic);
    CurrentMusic = -1;
    // The old track is stopped before this check, so an out-of-range number still ends the music.
    if (number > 1) return;
    StartSound(MusicHandles[number], KitPlayLoop, 1);
    CurrentMusic = MusicHandles[number];
}

void RequestSoundEffect(unsigned int id) {
    // Ids above 9 are dropped without any sound.
    if (id <= 9) SoundRequests[id] = 1;
}

void PlayRequestedSoundEffects() {
    for (int id = 0; id < 10; id++) {
        if (SoundRequests[id]) StartSound(SoundHandles[id], KitPlayOnce, 1);
        // Cleared whether it was set or not, so no request carries into the next frame.
        SoundRequests[id] = 0;
    }
}

int GetCurrentMusic() { return CurrentMusic; }

int GetSoundEffectHandle(unsigned int id) { return id <= 9 ? SoundHandles[id] : -1; }
