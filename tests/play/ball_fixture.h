// Small hand-built trees for the ball tests: balls inserted in a given order
// with given keys and colours, and a compact text form of a tree's shape.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "kit/kit_headless.h"
#include "play/ball_layout.h"
#include "play/ball_tree.h"

// A deterministic pool: ResetBalls with every random draw answered by n (no swap).
inline int NoSwapRandom(int max, void*) { return max; }

inline void ResetBallsWithoutShuffle() {
    KitSetRandomSource(NoSwapRandom, nullptr);
    ResetBalls();
    KitSetRandomSource(nullptr, nullptr);
}

// One ball of a fixture: its key and colour.
struct KeyColour {
    int key;
    int colour;
};

// Keys of the waiting balls that a fixture leaves alone: far from any fixture key.
constexpr int WaitingKeyBase = 1000;

inline void ResetFixturePool() {
    ResetBallsWithoutShuffle();
    for (int i = 0; i < BallCount; i++) BallPool[i].key = WaitingKeyBase + i;
}

// Resets the pool, gives BallPool[0..] the listed keys and colours, inserts them
// in that order and, when settle is set, lays the tree out with finished moves.
inline void BuildTree(std::initializer_list<KeyColour> balls, bool settle = true) {
    ResetFixturePool();
    int i = 0;
    for (const KeyColour& kc : balls) {
        BallPool[i].key = kc.key;
        BallPool[i].colour = kc.colour;
        InsertBall(BallPool[i]);
        i++;
    }
    if (settle) {
        LayoutTree();
        AdvanceBallTimers(BallMoveDuration);
    }
}

// Keys only, all of colour 0 except where a test changes them.
inline void BuildKeys(std::initializer_list<int> keys, bool settle = true) {
    ResetFixturePool();
    int i = 0;
    for (int k : keys) {
        BallPool[i].key = k;
        BallPool[i].colour = i % 4;
        InsertBall(BallPool[i]);
        i++;
    }
    if (settle) {
        LayoutTree();
        AdvanceBallTimers(BallMoveDuration);
    }
}

// "50(30(20,-),70)": key, then (left,right) when the ball has a child; "-" for none.
inline std::string Shape(const Ball* b) {
    if (b == nullptr) return "-";
    std::string s = std::to_string(b->key);
    if (b->left != nullptr || b->right != nullptr) s += "(" + Shape(b->left) + "," + Shape(b->right) + ")";
    return s;
}

// The first pool ball with this key.
inline Ball* BallWithKey(int key) {
    for (int i = 0; i < BallCount; i++)
        if (BallPool[i].key == key) return &BallPool[i];
    return nullptr;
}
