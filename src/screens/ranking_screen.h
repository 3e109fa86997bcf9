// The ranking screen: the ten rows of ranking.dat, fading in one after
// another, with a retry beside the way back when it was opened from the
// result scene.
#pragma once

#include "play/play_scene.h"

constexpr int RankingFadeInDuration = 2000;
constexpr int RankingFadeOutDuration = 1000;

extern FadePhase RankingFade;
extern int RankingFadeDuration;  // of the fade that runs
extern bool RankingChoice;       // true: a new normal game, false: the title

void LoadRankingImage();
void InitRankingScreen();
void UpdateRankingScreen(int elapsed);
void DrawRankingScreen();

// The alpha of ranking row i (1 for the top row) at time t of a fade-in of
// duration d: from 0 at d*i/11 to 255 at d*i/11 + 2d/11.
int RankingRowAlpha(int row, int t, int d);
