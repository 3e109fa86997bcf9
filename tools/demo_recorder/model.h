// A model of the ball tree for planning: the same insertion, rotation, removal
// of single-colour triples, height and layout places as the game, on small
// arrays that copy cheaply, so a search can try thousands of futures.
#pragma once

#include <cstdint>
#include <vector>

constexpr int ModelBalls = 100;
constexpr int ModelNone = -1;

struct ModelTree {
    int8_t left[ModelBalls];
    int8_t right[ModelBalls];
    int8_t root;
    int8_t arrived;  // balls inserted so far (pool order)
    bool fallen[ModelBalls];
    int key[ModelBalls];
    int colour[ModelBalls];
};

// An empty tree whose balls will arrive with these keys and colours.
void ModelReset(ModelTree& t, const int* keys, const int* colours);

// Inserts the next ball of the pool by its key.
void ModelInsertNext(ModelTree& t);

// Rotates at the ball (pool index): left raises its right child. False when
// the ball is not in the tree or the rising child is missing.
bool ModelRotate(ModelTree& t, int ball, bool left);

// Removes every top-most single-colour triple's subtree in pre-order, as the
// game does after each layout; adds each drop's ball count to drops (when
// given) and gives the points.
int ModelRemoveMatches(ModelTree& t, std::vector<int>* drops);

int ModelHeight(const ModelTree& t);
int ModelSubtreeSize(const ModelTree& t, int ball);
int ModelSize(const ModelTree& t);

// The layout centre of a ball in the tree; false when it is not in the tree.
bool ModelPlace(const ModelTree& t, int ball, int* x, int* y);

// The ball the game's hit test finds at a point: the first ball in pool order,
// arrived or waiting, not fallen, whose layout centre lies within 15 pixels.
int ModelHitTest(const ModelTree& t, int x, int y);

// The place where the next ball would be inserted (its layout centre).
bool ModelPreviewPlace(const ModelTree& t, int* x, int* y);

// A hash of the tree's shape and colours, to merge equal futures.
uint64_t ModelHash(const ModelTree& t);
