/*
 * Keeps a binary search tree of pool indexes in fixed int8_t arrays, with ModelNone marking empty
 * links. Balls join in pool order by key, rotations rearrange links, and a ball whose two children
 * share its colour drops with its whole subtree, which sets the fallen flags. Layout places follow
 * the same key path as insertion through BallPlace and ChildPosition, and hit testing scans every
 * ball in pool order. The hash covers link shape by pool index plus the arrival count.
 */
#include "demo_recorder/model.h"

#include <cstring>

#include "play/ball_layout.h"
#include "play/ball_tree.h"

void ModelReset(ModelTree& t, const int* keys, const int* colours) {
    // A byte fill with ModelNone gives -1 in every int8_t slot, since -1 is all bits set; keys and
    // colours must each hold ModelBalls entries.
    std::memset(t.left, ModelNone, sizeof t.left);
    std::memset(t.right, ModelNone, sizeof t.right);
    t.root = ModelNone;
    t.arrived = 0;
    std::memset(t.fallen, 0, sizeof t.fallen);
    for (int i = 0; i < ModelBalls; i++) {
        t.key[i] = keys[i];
        t.colour[i] = colours[i];
    }
}

namespace {
// The link that holds the ball, found by its key from the root; null when the
// ball is not in the tree.
int8_t* LinkOf(ModelTree& t, int ball) {
    // Returns a pointer to the link slot itself, so a caller can replace the subtree hanging there
    // in place.
    int8_t* link = &t.root;
    while (*link != ModelNone) {
        int p = *link;
        if (p == ball) return link;
        link = t.key[p] < t.key[ball] ? &t.right[p] : &t.left[p];
        if (t.key[p] == t.key[ball]) return nullptr;
    }
    return nullptr;
}

// Only the flags change; links inside the subtree stay as they are, and the caller detaches its
// top.
void MarkFallen(ModelTree& t, int ball) {
    if (ball == ModelNone) return;
    t.fallen[ball] = true;
    MarkFallen(t, t.left[ball]);
    MarkFallen(t, t.right[ball]);
}

// Walks in pre-order: a node whose two children both share its colour drops with its subtree, and
// its descendants are not searched further; otherwise the left subtree is searched recursively and
// the walk moves on to the right child. Points are (n - 2)^2 * 10, so a 3-ball triple gives 10 and
// a 5-ball subtree gives 90.
int RemoveFrom(ModelTree& t, int8_t& link, std::vector<int>* drops) {
    int sum = 0;
    int8_t* at = &link;
    while (*at != ModelNone) {
        int q = *at;
        int l = t.left[q], r = t.right[q];
        if (l != ModelNone && r != ModelNone && t.colour[l] == t.colour[q] && t.colour[r] == t.colour[q]) {
            // Counted before marking and unlinking, while the links are still in place.
            int n = ModelSubtreeSize(t, q);
            MarkFallen(t, q);
            if (drops != nullptr) drops->push_back(n);
            *at = ModelNone;
            return sum + (n - 2) * (n - 2) * 10;
        }
        sum += RemoveFrom(t, t.left[q], drops);
        at = &t.right[q];
    }
    return sum;
}

// Counts nodes on the longest path: an empty tree is 0 and a lone root is 1.
int HeightOf(const ModelTree& t, int ball) {
    if (ball == ModelNone) return 0;
    int l = HeightOf(t, t.left[ball]);
    int r = HeightOf(t, t.right[ball]);
    return 1 + (l > r ? l : r);
}
}  // namespace

void ModelInsertNext(ModelTree& t) {
    // arrived grows even when the ball is not linked because its key is already in the tree; such
    // a ball counts as arrived but stays outside the tree.
    int ball = t.arrived++;
    int8_t* link = &t.root;
    while (*link != ModelNone) {
        int p = *link;
        if (t.key[p] == t.key[ball]) return;
        link = t.key[p] < t.key[ball] ? &t.right[p] : &t.left[p];
    }
    *link = int8_t(ball);
}

// Only arrived, unfallen, linked balls rotate. Left rotation: the right child r takes q's link, q
// becomes r's left child, and r's old left subtree becomes q's right, so key order is kept.
bool ModelRotate(ModelTree& t, int ball, bool left) {
    if (ball < 0 || ball >= t.arrived || t.fallen[ball]) return false;
    int8_t* link = LinkOf(t, ball);
    if (link == nullptr) return false;
    int q = *link;
    if (left) {
        int r = t.right[q];
        if (r == ModelNone) return false;
        t.right[q] = t.left[r];
        t.left[r] = int8_t(q);
        *link = int8_t(r);
    } else {
        int l = t.left[q];
        if (l == ModelNone) return false;
        t.left[q] = t.right[l];
        t.right[l] = int8_t(q);
        *link = int8_t(l);
    }
    return true;
}

int ModelRemoveMatches(ModelTree& t, std::vector<int>* drops) { return RemoveFrom(t, t.root, drops); }

int ModelHeight(const ModelTree& t) { return HeightOf(t, t.root); }

int ModelSubtreeSize(const ModelTree& t, int ball) {
    if (ball == ModelNone) return 0;
    return 1 + ModelSubtreeSize(t, t.left[ball]) + ModelSubtreeSize(t, t.right[ball]);
}

int ModelSize(const ModelTree& t) { return ModelSubtreeSize(t, t.root); }

bool ModelPlace(const ModelTree& t, int ball, int* x, int* y) {
    int level = 0, position = 0;
    int p = t.root;
    while (p != ModelNone) {
        if (p == ball) {
            BallPlace(level, position, x, y);
            return true;
        }
        // Another ball with the same key means this ball was never linked.
        if (t.key[p] == t.key[ball]) return false;
        bool right = t.key[p] < t.key[ball];
        position = ChildPosition(level, position, right ? 1 : 0);
        level++;
        p = right ? t.right[p] : t.left[p];
    }
    return false;
}

int ModelHitTest(const ModelTree& t, int x, int y) {
    for (int i = 0; i < ModelBalls; i++) {
        if (t.fallen[i]) continue;
        int bx = BallParkX, by = BallParkY;
        // Balls not yet arrived, and arrived ones left unlinked, are tested at the park point, so
        // the lowest pool index wins any overlap there.
        if (i < t.arrived && !ModelPlace(t, i, &bx, &by)) {
            bx = BallParkX;  // unlinked: parked like a waiting ball
            by = BallParkY;
        }
        // 64-bit differences keep the squared distances from overflowing.
        int64_t dx = int64_t(bx) - x, dy = int64_t(by) - y;
        if (dx * dx + dy * dy <= int64_t(BallHitRadius) * BallHitRadius) return i;
    }
    return ModelNone;
}

// Follows the insertion path of ball arrived; on a duplicate key it stops and gives the place of
// the node with that key; false once all balls have arrived.
bool ModelPreviewPlace(const ModelTree& t, int* x, int* y) {
    if (t.arrived >= ModelBalls) return false;
    int ball = t.arrived;
    int level = 0, position = 0;
    int p = t.root;
    while (p != ModelNone) {
        if (t.key[p] == t.key[ball]) break;
        bool right = t.key[p] < t.key[ball];
        int next = right ? t.right[p] : t.left[p];
        position = ChildPosition(level, position, right ? 1 : 0);
        level++;
        p = next;
    }
    BallPlace(level, position, x, y);
    return true;
}

namespace {
// Empty links hash to a fixed value, so subtrees with the same indexes but different shapes hash
// differently.
uint64_t HashFrom(const ModelTree& t, int ball) {
    if (ball == ModelNone) return 0x9e3779b97f4a7c15ULL;
    uint64_t h = uint64_t(ball) * 0x100000001b3ULL + 0xcbf29ce484222325ULL;
    h ^= HashFrom(t, t.left[ball]) * 0xff51afd7ed558ccdULL;
    h = (h << 17) | (h >> 47);
    h ^= HashFrom(t, t.right[ball]) * 0xc4ceb9fe1a85ec53ULL;
    return h;
}
}  // namespace

// The arrival count is mixed into the top byte, so equal shapes at different arrival counts give
// different hashes.
uint64_t ModelHash(const ModelTree& t) { return HashFrom(t, t.root) ^ (uint64_t(t.arrived) << 56); }
