// Replays a loaded demo through the game's own play scene, headless, with any
// frame times, and reports how it ended. The recorder checks every file with
// it before writing, and the tests replay the committed demos with it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct ReplayOutcome {
    bool ended = false;        // the demo's end came (the fade-out started)
    int endClock = 0;          // the demo clock in the frame of the end
    int score = 0;
    int balls = 0;             // balls that had arrived
    int endState = 0;          // 0 playing, 1 game over, 2 cleared
    std::vector<int> drops;    // ball counts of the drops, in order
    int clicks = 0;            // frames in which a scripted click ran
    int rotations = 0;         // frames in which the rotate effect was requested
};

// The frame time of the i-th frame of play (from 0).
using FrameTimes = std::function<int(int frame)>;

// Frame times that vary between lo and hi ms, from a seed.
FrameTimes JitteredFrameTimes(uint32_t seed, int lo, int hi);

// Starts demo `index` (0..9) as the title's idle timer would, with the random
// draw answered so that it picks that demo, and runs UpdatePlay with the frame
// times until the demo's end or maxClock ms of its clock. The kit must run
// (headless) with the sounds loaded and LoadDemos done.
ReplayOutcome ReplayDemo(int index, const FrameTimes& times, int maxClock = 400000);

// The same for the tutorial (LoadTutorialScript done); drops and end as above.
ReplayOutcome ReplayTutorial(const FrameTimes& times, int maxClock = 400000);

// "score 14350 balls 100 end 2 drops 12,3,..." for messages and manifests.
std::string DescribeOutcome(const ReplayOutcome& outcome);
