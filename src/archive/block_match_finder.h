// The block compressor's search: for a position, the earlier position whose
// match the format's scoring prefers, found without walking every earlier
// position that shares its first bytes.
//
// The choice it reproduces: among the positions of the ring (the last P
// positions entered, P from the input's size), the one whose match scores
// highest, w - 3 - x - f (w the equal bytes, capped at 8195 and at the end of
// the input; x = 1 above 35 bytes; f = 0, 1 or 2 for a distance up to 255, up
// to 65,535, or beyond), the nearer one on equal scores; a score below 0 or a
// match under 4 bytes is no match.
#pragma once

#include <cstddef>
#include <cstdint>

// Equality already verified between the source and itself at one distance:
// source[x] == source[x - distance] for start <= x < end. Long repeats (runs,
// copied blocks) are compared once, not again for each position inside them.
struct RepeatMemo {
    uint32_t distance;
    uint32_t start;
    uint32_t end;
};

constexpr uint32_t RepeatMemoCount = 64;

// The path of the last walk, for the next one in the same tree: the nodes it
// hung on the side ordered before the new position and on the side after it,
// in path order, with the bytes each shares with that position (which only
// grow along a side). A walk for a position that shares L bytes with the last
// one passes, on its side, the same nodes that share fewer than L bytes with
// the last one and turns the same way at each: it can jump past them.
constexpr uint32_t FingerCapacity = 1u << 14;

struct FingerNode {
    uint32_t position;
    uint32_t length;
};

struct WalkFinger {
    bool valid;
    uint32_t position;
    uint32_t bucket;
    uint32_t count[2];  // 0: the before side, 1: the after side
    FingerNode side[2][FingerCapacity];
};

// The positions entered so far as binary search trees, one per bucket of
// four-byte prefixes, ordered by the bytes that follow each position (at most
// 8195 of them, a shorter tail sorting first) and kept so that every node is
// newer than the nodes below it. Links hold position + ringSize + 1, so that 0
// (empty) and every position that has left the ring lie more than ringSize
// back from any position searched.
struct BlockMatchFinder {
    const uint8_t* source;
    uint32_t n;
    uint32_t ringSize;  // a power of two
    uint32_t hashBits;
    void* memory;
    uint32_t* roots;     // per bucket, the newest position's link
    uint32_t* children;  // per ring node, the links to its smaller and greater subtrees
    RepeatMemo memo[RepeatMemoCount];
    WalkFinger* finger;  // in the work area
};

struct BlockMatch {
    uint32_t length;    // 0: no match worth writing
    uint32_t distance;
};

// The number of positions the ring holds for an input of n bytes.
uint32_t BlockRingSize(uint32_t n);

// The work area's size for an input of n bytes.
size_t BlockMatchFinderBytes(uint32_t n);

// false when the work area cannot be allocated.
bool OpenBlockMatchFinder(BlockMatchFinder* f, const uint8_t* source, uint32_t n);
void CloseBlockMatchFinder(BlockMatchFinder* f);

// The match chosen for position i (i + 4 < n), then i entered. Every position
// before i must have been entered, in order.
BlockMatch SearchAndEnter(BlockMatchFinder* f, uint32_t i);

// The matches chosen for positions i and i + 1 (i + 5 < n), both then
// entered; i + 1's is the one a search after i would choose. The two walks go
// side by side, so that their memory waits overlap: after a literal the next
// search is done already, and after a match i + 1 is entered. false, with
// nothing done, when the two positions cannot walk together (then
// SearchAndEnter).
bool SearchTwoAndEnter(BlockMatchFinder* f, uint32_t i, BlockMatch* first, BlockMatch* second);

// Enters the positions from to to - 1 (to + 4 <= n) in order, without a search.
void EnterPositions(BlockMatchFinder* f, uint32_t from, uint32_t to);
