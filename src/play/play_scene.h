// The play scene in its four modes: its state, its rules and its screen.
#pragma once

#include <cstdint>

enum PlayModeId { NormalGame = 0, PracticeGame = 1, TutorialGame = 2, DemoGame = 3 };

enum EndStateId { StillPlaying = 0, GameOver = 1, GameCleared = 2 };

// A scene's fade: phase 1 fading in, 2 fading out, 0 none; the timer counts
// milliseconds into the fade.
struct FadePhase {
    int phase;
    int timer;
};

constexpr int PlayFadeDuration = 1000;

// The play state; the screen reads it, the result scene reads ResultScore.
extern int BallInterval;
extern int NextBallTimer;
extern int EndState;
extern int Countdown;
extern int BallsAdded;
extern int Score;
extern int ModeClock;
extern FadePhase PlayFade;
extern bool Paused;
extern int HiScore;
extern bool PracticeMode;
extern bool TutorialMode;
extern bool DemoMode;
extern bool QuitToTitle;
extern bool TutorialPaused;
extern int EndTimer;
extern int ResultScore;

void LoadPlayImages();
void InitPlay(int mode);
void UpdatePlay(int dt);
void DrawPlay();
