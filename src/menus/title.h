// The title menu: six buttons to every part of the game, and the demo when it
// is left alone.
#pragma once

#include "play/play_scene.h"  // FadePhase

// Milliseconds idle after the fade-in before the demo starts by itself.
constexpr int TitleIdleLimit = 15000;

extern int TitleImage;
extern FadePhase TitleFade;
// The scene to go to when the fade-out ends, and the button drawn highlighted;
// the title's own number (3) while nothing is chosen.
extern int TitleChoice;
// Milliseconds idle since the fade-in ended; only the end of the fade-in
// resets it, so neither mouse movement nor a missed click holds off the demo.
extern int IdleTimer;

void LoadTitleImage();
void InitTitle();
void UpdateTitle(int elapsed);
void DrawTitle();
