// The player: a beam search over whole games on the model. Each 2 s window
// between two arrivals allows a few rotations; a state is worth its score so
// far plus what its tree promises to drop later, and a reserve of the lowest
// trees is always kept so that the beam never dies out.
#pragma once

#include <cstdint>
#include <vector>

#include "demo_recorder/model.h"

struct Rotation {
    int ball;   // pool index
    bool left;  // left rotation: the right child rises
};

struct SearchParams {
    int beam = 200;          // states kept per window
    int reserve = 20;        // of them, the lowest trees whatever their worth
    int maxPerWindow = 3;    // rotations per 2 s window
    double potential = 1.2;  // weight of the best subtree that could drop
    double pairs = 25.0;     // worth of each parent-child pair of one colour
    double size = 30.0;      // worth of each ball in the tree
    double height5 = 900.0;  // cost of a tree five levels high
    double height4 = 50.0;   // cost of a tree four levels high
};

struct SearchResult {
    bool survived = false;
    std::vector<std::vector<Rotation>> windows;  // windows[w]: after ball w+1 arrives
    int score = 0;                               // points at the clear (balls and drops)
    std::vector<int> drops;                      // ball counts of the drops in order
    std::vector<int> dropWindows;                // the window of each drop
};

SearchResult SearchGame(const int* keys, const int* colours, const SearchParams& params);

// Plays a plan on the model: the balls arrive, the rotations of each window
// run in order with the matches removed after each. Fills score and drops;
// false when a rotation does not rotate or the tree reaches six levels.
bool PlayPlan(const int* keys, const int* colours, SearchResult& plan);
