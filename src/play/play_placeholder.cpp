// A stand-in for the play scene until it is built: straight back to the title.
#include "play/play_scene.h"
#include "play/scripts.h"
#include "shell/scene.h"

// Weak: the ball tree brings the real one.
__attribute__((weak)) void LoadBallImages() {}
void LoadPlayImages() {}
void LoadTutorialScript() {}
void LoadDemos() {}
void InitPlay(int) {}
void UpdatePlay(int) { SetScene(SceneTitleSetup); }
void DrawPlay() {}
