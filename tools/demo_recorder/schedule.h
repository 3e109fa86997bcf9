// Turns a planned game into a demo file: cursor moves and clicks at a human
// pace, timed so that the replay is the same whatever the frame rate.
//
// A replay is exact when every frame is at most 150 ms long and:
// - every click's time T has T mod 2000 within [150, 1850], so the arrival of
//   the balls falls on the same side of it whatever the frames;
// - a click comes at least 150 ms after its cursor move ended, with no move in
//   between, so it lands exactly on the move's target;
// - the target is the exact layout centre of the ball to rotate in the tree at
//   that moment, and the hit test finds that ball there;
// - the tree stays five levels high at most (no game over), and no click comes
//   after the clear;
// - at most 2000 events, times never decreasing, 100 ball lines, CR LF.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "demo_recorder/search.h"

// The longest frame a replay must survive.
constexpr int LongestFrame = 150;
constexpr int BallStep = 2000;

struct ScheduleParams {
    uint32_t seed = 1;
    int moveMin = 120, moveMax = 450;  // ms of a cursor move
    int restMin = 150, restMax = 250;  // ms between a move's end and its click
    int thinkMax = 300;                // extra ms before a move
    bool drift = true;                 // in quiet windows, drift toward the next ball
    int endWindow = -1;                // -1: play to the clear; else end after this window
};

struct DemoExpectation {
    int score = 0;
    int balls = 0;
    int endState = 0;
    std::vector<int> drops;
};

// The demo file's bytes (ball lines, an empty line is not written: exactly
// 100 ball lines end the section) and what its replay must show. Empty bytes
// and a message in *error when the plan cannot be scheduled safely.
std::string ScheduleDemo(const int* keys, const int* colours, const SearchResult& plan, const ScheduleParams& params,
                         DemoExpectation* expect, std::string* error);

// The file rules every demo must keep: 100 ball lines with keys a permutation
// of 0..99, lines of at most 199 bytes ended by CR LF, no empty line, at most
// 2000 events, times not decreasing, click times within [150, 1850] mod 2000.
bool CheckDemoFileForm(const std::string& bytes, std::string* error);
