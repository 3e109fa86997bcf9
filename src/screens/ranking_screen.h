// The ranking screen.
#pragma once

void LoadRankingImage();
void InitRankingScreen();
void UpdateRankingScreen(int elapsed);
void DrawRankingScreen();
