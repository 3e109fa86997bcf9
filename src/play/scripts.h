// The scripted modes' data: the tutorial script and the demo replays.
#pragma once

void LoadTutorialScript();
void LoadDemos();
