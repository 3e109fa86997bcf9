// The play scene in its four modes.
#pragma once

enum PlayMode { NormalMode = 0, PracticeMode = 1, TutorialMode = 2, DemoMode = 3 };

void LoadBallImages();
void LoadPlayImages();
void InitPlay(int mode);
void UpdatePlay(int elapsed);
void DrawPlay();
