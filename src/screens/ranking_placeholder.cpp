// A stand-in for the ranking screen until it is built: straight back to the title.
#include "screens/ranking_screen.h"
#include "shell/scene.h"

void LoadRankingImage() {}
void InitRankingScreen() {}
void UpdateRankingScreen(int) { SetScene(SceneTitleSetup); }
void DrawRankingScreen() {}
