// Runs the whole game on the headless back end, frame by frame, with a script
// that sets each frame's input and clock.
#pragma once

#include <functional>

// Called at the start of each frame (inside the message pump, before the
// frame's input is read); frame 0 is the loading frame.
using FrameScript = std::function<void(int frame)>;

// Runs WinMain headless until the game ends or maxFrames frames have passed
// (then the window is closed). Returns WinMain's result.
int RunGameHeadless(const FrameScript& script, int maxFrames = 100000);
