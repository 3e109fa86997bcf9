// The sound effects a scene asked for in one frame, as a test sees them.
#pragma once

#include <set>

// Plays the effects the frame requested (as the frame loop does after a
// scene's draw) and gives the ids (0 to 9) of those that started.
std::set<int> PlayFrameEffects();
