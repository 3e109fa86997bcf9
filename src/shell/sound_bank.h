// The two music tracks and the ten sound effects. Effects requested during a
// frame start together at its end, each at most once.
#pragma once

enum SoundEffectId {
    SoundButtonPress = 0,
    SoundCountNumber = 1,
    SoundCountGo = 2,
    SoundPause = 3,
    SoundReturn = 4,
    SoundBomb = 5,
    SoundAddBall = 6,
    SoundClear = 7,
    SoundRotate = 8,
    SoundDrop = 9,
};

void LoadSounds();
void PlayMusic(unsigned int number);  // 0 outside play, 1 during play, anything else silences
void RequestSoundEffect(unsigned int id);
void PlayRequestedSoundEffects();

// The handle of the music started last, or -1.
int GetCurrentMusic();
// The handle of an effect (-1 when it did not load or the id is out of range):
// lets a test tell the effects apart among the kit's sound starts.
int GetSoundEffectHandle(unsigned int id);
