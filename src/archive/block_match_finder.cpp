// Why a walk down one tree gives the same choice as trying every position of
// the ring:
//
// - A match of 4 bytes or more starts with the same four bytes, so only the
//   positions of one bucket can score; the others fall short in their first
//   four bytes.
// - Within a bucket, the positions whose match with i reaches L bytes form one
//   run in the tree's order, the run around i's own place. Every node is newer
//   than the nodes below it, so the newest position of that run has no node of
//   the run above it and lies on the path from the root to i's place. So, for
//   every L, the path visits the nearest position matching at least L bytes,
//   and it visits nodes newest first.
// - The winner is the nearest position matching as many bytes as it does (a
//   nearer one matching as many would score at least as well, in the same or
//   a nearer distance class, and win). So it is on the path, every node the
//   path visits before it scores less, and the rule "strictly greater score,
//   nearer on ties" applied along the path picks it.
// - Nodes are ordered by at most 8195 bytes. When a new position matches an
//   older one over 8195 bytes, it takes the older one's place: no later search
//   can prefer the older one (nearer, the same capped length, the same or a
//   nearer distance class, and it leaves the ring later).
// - Nodes below a node are older; once a node has left the ring, everything
//   under it has too, so the walk ends there.
//
// What keeps the walks cheap: the memo of repeats (a long repeat is compared
// once, not once per position inside it), two walks in different trees run
// side by side (their memory waits overlap), and the finger of the last walk
// (inside a run the trees degenerate into long paths of older run positions,
// which the next position would otherwise walk again from the top). Inside a
// run or periodic data, where the memo already knows each position repeats
// the newest one of its tree over 8195 bytes, positions take that node's
// place without a walk at all.
#include "archive/block_match_finder.h"

#include <cstring>

#include <sys/mman.h>

#include "kit/kit_files.h"

namespace {

constexpr uint32_t MaxMatch = 8195;

// A repeat found this long is remembered, and verified this far beyond what
// was asked, so that the positions after it inside the repeat compare nothing.
constexpr uint32_t MemoMinimum = 32;
constexpr uint32_t MemoLookahead = 8192;

inline uint32_t Load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline uint64_t Load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

inline uint32_t HashFour(const uint8_t* p, uint32_t shift) { return (Load32(p) * 2654435761u) >> shift; }

inline uint32_t Bucket(const BlockMatchFinder* f, const uint8_t* p) { return HashFour(p, 32 - f->hashBits); }

// Equal bytes at a and b from `from` on, at most limit (both readable that far).
inline uint32_t EqualBytes(const uint8_t* a, const uint8_t* b, uint32_t from, uint32_t limit) {
    uint32_t w = from;
    while (limit - w >= 8) {
        uint64_t diff = Load64(a + w) ^ Load64(b + w);
        if (diff) return w + static_cast<uint32_t>(__builtin_ctzll(diff) >> 3);
        w += 8;
    }
    while (w < limit && a[w] == b[w]) w++;
    return w;
}

// The equal bytes at i and j = i - d (at least `known`, at most cap), helped
// and extended by the memo of repeats at distance d.
__attribute__((always_inline)) inline uint32_t MatchLength(BlockMatchFinder* f, uint32_t i, uint32_t d, uint32_t known, uint32_t cap) {
    RepeatMemo& m = f->memo[d & (RepeatMemoCount - 1)];
    bool inside = m.distance == d && m.start <= i && i <= m.end;
    if (inside) {
        uint32_t verified = m.end - i;
        if (verified >= cap) return cap;
        if (verified > known) known = verified;
    }
    const uint8_t* here = f->source + i;
    uint32_t length = EqualBytes(here, here - d, known, cap);
    if (length < MemoMinimum) return length;
    uint32_t end = i + length;
    if (length == cap) {
        // Verify a little further while the repeat lasts.
        uint32_t room = f->n - i;
        uint32_t further = cap + MemoLookahead < room ? cap + MemoLookahead : room;
        end = i + EqualBytes(here, here - d, cap, further);
    }
    if (inside) {
        if (end > m.end) m.end = end;
    } else {
        m = {d, i, end};
    }
    return length;
}

inline int DistanceForm(uint32_t d) { return d <= 255 ? 0 : (d <= 65535 ? 1 : 2); }

// The bytes a match saves against its literals: w - 3 - x - f.
inline int Score(uint32_t w, uint32_t d) {
    return static_cast<int>(w) - 3 - (w > 35 ? 1 : 0) - DistanceForm(d);
}

// One entry in progress: position i is put at the root of its bucket's tree
// and the old tree is split along i's search path into the parts ordered
// before and after i, one node per step.
struct Walk {
    uint32_t i;
    uint32_t self;  // i's own link; a link's distance is self - link
    uint32_t cap;
    uint32_t link;  // the next node of the path
    // Per side (0: the nodes ordered before i, 1: after it): where the next
    // node of that side is hung, and the bytes every node still ahead shares
    // with i on that side, at least.
    uint32_t* slot[2];
    uint32_t length[2];
};

// The finder's fixed fields, copied once per walk: the walks store through
// uint32_t pointers, which would otherwise make every step reload them.
struct Tree {
    const uint8_t* source;
    uint32_t* children;
    uint32_t ring;
    uint32_t mask;
};

inline Tree TreeOf(const BlockMatchFinder* f) { return {f->source, f->children, f->ringSize, f->ringSize - 1}; }

inline uint32_t BucketOf(const BlockMatchFinder* f, uint32_t p) { return Bucket(f, f->source + p); }

inline void StartWalk(BlockMatchFinder* f, Walk* w, uint32_t i, uint32_t bucket) {
    const uint32_t mask = f->ringSize - 1;
    w->i = i;
    w->self = i + f->ringSize + 1;
    w->cap = f->n - i < MaxMatch ? f->n - i : MaxMatch;
    w->link = f->roots[bucket];
    f->roots[bucket] = w->self;
    w->slot[0] = &f->children[2 * (i & mask)];
    w->slot[1] = w->slot[0] + 1;
    w->length[0] = 0;
    w->length[1] = 0;
}

// Notes a node hung on one side of the walk's position (a path too long to
// keep drops the finger, and the next walk starts from the root).
inline void Record(WalkFinger* finger, int side, uint32_t position, uint32_t length) {
    if (!finger->valid) return;
    uint32_t& count = finger->count[side];
    if (count == FingerCapacity) {
        finger->valid = false;
        return;
    }
    finger->side[side][count++] = {position, length};
}

// Hangs node j (its link `link`, its children `pair`) on side `side` of the
// walk, and goes on into j's subtree facing i.
inline void Hang(Walk* w, int side, uint32_t* pair, uint32_t length) {
    *w->slot[side] = w->link;
    w->slot[side] = &pair[1 - side];
    w->link = pair[1 - side];
    w->length[side] = length;
}

// Ends the walk: what is left hangs as given on each side.
inline void Close(Walk* w, uint32_t before, uint32_t after) {
    *w->slot[0] = before;
    *w->slot[1] = after;
}

// One node of the path: false once the walk has ended. With `search`, scores
// the node; the path visits nodes newest first.
template <bool search, bool record>
__attribute__((always_inline)) inline bool Step(BlockMatchFinder* f, const Tree& t, Walk* w, BlockMatch* best,
                                                int* bestScore) {
    const uint8_t* source = t.source;
    const uint32_t ring = t.ring;
    const uint32_t mask = t.mask;
    uint32_t* children = t.children;
    uint32_t i = w->i;
    uint32_t d = w->self - w->link;
    // Empty, or left the ring. Without a search the oldest position of the
    // ring (d == ring) ends the walk at once too: i takes its node.
    if (search ? d > ring : d >= ring) {
        Close(w, 0, 0);
        return false;
    }
    uint32_t j = i - d;
    uint32_t* pair = &children[2 * (j & mask)];
    // The walk goes on to one of j's two children: fetch both while j is
    // compared. A link is its position + ringSize + 1, so its node is
    // (link - 1) mod ringSize; an empty or stale link still names a node of
    // the work area.
    __builtin_prefetch(&children[2 * ((pair[0] - 1) & mask)]);
    __builtin_prefetch(&children[2 * ((pair[1] - 1) & mask)]);
    uint32_t known = w->length[0] < w->length[1] ? w->length[0] : w->length[1];
    // And the bytes each child will be compared at, from `known` on: on a
    // loaded machine these, not the instructions, set the pace. An empty link
    // gives an address before the source; a prefetch never faults, and the
    // address is formed as a number, not as a pointer outside the source.
    for (int s = 0; s < 2; s++) {
        intptr_t at = static_cast<intptr_t>(pair[s]) - static_cast<intptr_t>(ring) - 1 + known;
        __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<intptr_t>(source) + at));
    }
    // j orders before i (side 0) when its first differing byte is smaller;
    // when i's bytes end first (length == cap), i orders before j. The way is
    // as good as random, so it is chosen without a branch where possible.
    uint32_t length;
    int side;
    const uint8_t* here = source + i;
    uint64_t mine = 0, theirs = 0;
    if (w->cap - known >= 8) {
        mine = Load64(here + known);
        theirs = Load64(here - d + known);
    }
    if (mine != theirs) {
        // Most comparisons end within eight bytes: too short for the memo.
        length = known + static_cast<uint32_t>(__builtin_ctzll(mine ^ theirs) >> 3);
        // Read as big-endian numbers, the words order as their first
        // differing bytes do.
        side = __builtin_bswap64(theirs) < __builtin_bswap64(mine) ? 0 : 1;
    } else {
        length = MatchLength(f, i, d, known, w->cap);
        side = length < w->cap && source[j + length] < source[i + length] ? 0 : 1;
    }
    if (search && length >= 4) {
        int score = Score(length, d);
        if (score > *bestScore) {
            *bestScore = score;
            *best = {length, d};
        }
    }
    if (search && d == ring) {
        // The oldest position of the ring: i takes its node, so it leaves the
        // tree now, after its search. Everything below it is older still.
        Close(w, 0, 0);
        return false;
    }
    if (length == MaxMatch) {
        // j orders like i over all 8195 bytes: i takes its place.
        Close(w, pair[0], pair[1]);
        return false;
    }
    Hang(w, side, pair, length);
    if (record) Record(f->finger, side, j, length);
    return true;
}

inline void StartFinger(WalkFinger* finger, uint32_t position, uint32_t bucket) {
    finger->valid = true;
    finger->position = position;
    finger->bucket = bucket;
    finger->count[0] = 0;
    finger->count[1] = 0;
}

// Enters position i after the last walk, which entered `last` into the same
// tree with nothing entered there since: i's walk compares with `last` (the
// root) and then jumps past the nodes of its side that share fewer bytes with
// `last` than i does. The jump leaves every link as the walk would have set
// it: along one side the walk only rewrites each node's link to the next node
// of that side, which it already holds.
void EnterAfterFinger(BlockMatchFinder* f, uint32_t i, uint32_t bucket) {
    const Tree t = TreeOf(f);
    WalkFinger* finger = f->finger;
    uint32_t last = finger->position;
    Walk w;
    StartWalk(f, &w, i, bucket);
    uint32_t d = i - last;
    uint32_t shared = MatchLength(f, i, d, 0, w.cap);
    if (shared >= w.cap || d >= f->ringSize) {
        // i ties with `last` over all its bytes, or `last` is about to leave
        // the ring: the plain walk.
        StartFinger(finger, i, bucket);
        BlockMatch unused;
        int unusedScore = -1;
        while (Step<false, true>(f, t, &w, &unused, &unusedScore)) {
        }
        return;
    }
    const uint32_t mask = f->ringSize - 1;
    uint32_t* lastPair = &f->children[2 * (last & mask)];
    // i orders after `last` (side 1 of i's walk holds the nodes after i): it
    // walks into last's greater subtree, which is last's after side.
    int toward = f->source[last + shared] < f->source[i + shared] ? 1 : 0;
    FingerNode* nodes = finger->side[toward];
    uint32_t count = finger->count[toward];
    // The nodes of that side sharing fewer than `shared` bytes with `last`.
    uint32_t lo = 0, hi = count;
    while (lo < hi) {
        uint32_t mid = (lo + hi) / 2;
        if (nodes[mid].length < shared) lo = mid + 1;
        else hi = mid;
    }
    uint32_t skip = lo;
    // Every node jumped must still be in the ring, and not the one i takes.
    if (skip > 0 && i - nodes[skip - 1].position >= f->ringSize) skip = 0;

    // The step at `last`, and the jump; the finger becomes i's path.
    FingerNode opposite[1] = {{last, shared}};
    // The step at `last` hangs it on the side facing away from `toward`; the
    // jump hangs the last node skipped on the `toward` side.
    Hang(&w, 1 - toward, lastPair, shared);
    if (skip > 0) {
        uint32_t* bottom = &f->children[2 * (nodes[skip - 1].position & mask)];
        Hang(&w, toward, bottom, nodes[skip - 1].length);
    }
    finger->position = i;
    finger->count[toward] = skip;
    finger->side[1 - toward][0] = opposite[0];
    finger->count[1 - toward] = 1;
    BlockMatch unused;
    int unusedScore = -1;
    while (Step<false, true>(f, t, &w, &unused, &unusedScore)) {
    }
}

// Enters positions from p on at once while each repeats the newest position
// of its tree, d back, over all 8195 bytes, as the memo already knows: the
// walk would stop at that root, and the position takes its place. Inside a
// run or periodic data (whose period rotates through as many trees) every
// position is entered so. Gives the first position not entered (p when
// none is: p needs its walk).
uint32_t EnterRepeats(BlockMatchFinder* f, uint32_t p, uint32_t to, uint32_t bucket) {
    const uint32_t ring = f->ringSize;
    const uint32_t mask = ring - 1;
    uint32_t* const roots = f->roots;
    uint32_t* const children = f->children;
    const uint8_t* const source = f->source;
    const uint32_t shift = 32 - f->hashBits;
    uint32_t d = p + ring + 1 - roots[bucket];
    const RepeatMemo& m = f->memo[d & (RepeatMemoCount - 1)];
    if (d >= ring || m.distance != d || m.start > p || m.end < p) return p;
    // Every position up to `last` has 8195 verified bytes at distance d.
    const uint32_t end = m.end;
    if (end - p < MaxMatch) return p;
    uint32_t last = end - MaxMatch < to - 1 ? end - MaxMatch : to - 1;
    uint32_t q = p;
    for (;;) {
        uint32_t self = q + ring + 1;
        uint32_t* mine = &children[2 * (q & mask)];
        const uint32_t* theirs = &children[2 * ((q - d) & mask)];
        mine[0] = theirs[0];
        mine[1] = theirs[1];
        roots[bucket] = self;
        if (q == last) break;
        uint32_t next = HashFour(source + q + 1, shift);
        if (roots[next] != self + 1 - d) break;
        q++;
        bucket = next;
    }
    // The path of the last walk: the root, replaced, and nothing hung.
    StartFinger(f->finger, q, bucket);
    return q + 1;
}

}  // namespace

uint32_t BlockRingSize(uint32_t n) {
    if (n >= 1048576) return 1048576;
    uint32_t p = 1;
    while (p <= n) p <<= 1;  // the smallest power of two above n
    if (n < 102400 && p < 512) p = 512;
    return p;
}

static uint32_t HashBits(uint32_t ringSize) {
    uint32_t bits = 0;
    while ((1u << bits) < ringSize) bits++;
    return bits;
}

size_t BlockMatchFinderBytes(uint32_t n) {
    uint32_t ring = BlockRingSize(n);
    return sizeof(uint32_t) * ((static_cast<size_t>(1) << HashBits(ring)) + 2 * static_cast<size_t>(ring)) +
           sizeof(WalkFinger);
}

bool OpenBlockMatchFinder(BlockMatchFinder* f, const uint8_t* source, uint32_t n) {
    f->source = source;
    f->n = n;
    f->ringSize = BlockRingSize(n);
    f->hashBits = HashBits(f->ringSize);
    f->memory = KitAlloc(BlockMatchFinderBytes(n));
    if (!f->memory) return false;
#ifdef MADV_HUGEPAGE
    {
        // The walks touch the work area at random: large pages spare most of
        // the address-translation misses and page faults (a hint; where the
        // system ignores it nothing changes).
        const uintptr_t huge = uintptr_t(2) << 20;
        uintptr_t first = (reinterpret_cast<uintptr_t>(f->memory) + huge - 1) & ~(huge - 1);
        uintptr_t last = (reinterpret_cast<uintptr_t>(f->memory) + BlockMatchFinderBytes(n)) & ~(huge - 1);
        if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
#endif
    f->roots = static_cast<uint32_t*>(f->memory);
    f->children = f->roots + (static_cast<size_t>(1) << f->hashBits);
    f->finger = reinterpret_cast<WalkFinger*>(f->children + 2 * static_cast<size_t>(f->ringSize));
    f->finger->valid = false;
    // Only the roots start empty: a node's links are written when it is entered.
    std::memset(f->roots, 0, sizeof(uint32_t) << f->hashBits);
    std::memset(f->memo, 0, sizeof f->memo);
    return true;
}

void CloseBlockMatchFinder(BlockMatchFinder* f) {
    KitFree(f->memory);
    f->memory = nullptr;
}

BlockMatch SearchAndEnter(BlockMatchFinder* f, uint32_t i) {
    const Tree t = TreeOf(f);
    Walk w;
    uint32_t bucket = BucketOf(f, i);
    StartWalk(f, &w, i, bucket);
    StartFinger(f->finger, i, bucket);
    BlockMatch best = {0, 0};
    int bestScore = -1;
    while (Step<true, true>(f, t, &w, &best, &bestScore)) {
    }
    return best;
}

void EnterPositions(BlockMatchFinder* f, uint32_t from, uint32_t to) {
    const Tree t = TreeOf(f);
    BlockMatch unused;
    int unusedScore = -1;
    // The buckets of p, p + 1 and p + 2, each hashed once; the roots of the
    // coming positions are fetched ahead.
    uint32_t bucket[3];
    for (uint32_t k = 0; k < 3; k++) {
        bucket[k] = from + k < to ? BucketOf(f, from + k) : 0;
        __builtin_prefetch(&f->roots[bucket[k]]);
    }
    uint32_t p = from;
    while (p < to) {
        uint32_t repeated = EnterRepeats(f, p, to, bucket[0]);
        if (repeated != p) {
            p = repeated;
            for (uint32_t k = 0; k < 3; k++) bucket[k] = p + k < to ? BucketOf(f, p + k) : 0;
            continue;
        }
        // Two positions in different trees are entered side by side, so that
        // the memory waits of the two walks overlap; the trees are disjoint,
        // except that p + 1 takes over the node of p + 1 - ringSize, which p's
        // walk may still pass when that position shares p's bucket.
        bool pair = p + 1 < to && bucket[1] != bucket[0] &&
                    (p + 1 < t.ring || BucketOf(f, p + 1 - t.ring) != bucket[0]);
        if (!pair) {
            WalkFinger* finger = f->finger;
            if (finger->valid && finger->bucket == bucket[0] && f->roots[bucket[0]] == finger->position + t.ring + 1) {
                EnterAfterFinger(f, p, bucket[0]);
            } else {
                Walk w;
                StartWalk(f, &w, p, bucket[0]);
                StartFinger(finger, p, bucket[0]);
                while (Step<false, true>(f, t, &w, &unused, &unusedScore)) {
                }
            }
            p++;
            bucket[0] = bucket[1];
            bucket[1] = bucket[2];
        } else {
            f->finger->valid = false;
            Walk a, b;
            StartWalk(f, &a, p, bucket[0]);
            StartWalk(f, &b, p + 1, bucket[1]);
            bool aGoes = true, bGoes = true;
            while (aGoes && bGoes) {
                aGoes = Step<false, false>(f, t, &a, &unused, &unusedScore);
                bGoes = Step<false, false>(f, t, &b, &unused, &unusedScore);
            }
            while (aGoes && Step<false, false>(f, t, &a, &unused, &unusedScore)) {
            }
            while (bGoes && Step<false, false>(f, t, &b, &unused, &unusedScore)) {
            }
            p += 2;
            bucket[0] = bucket[2];
            bucket[1] = p + 1 < to ? BucketOf(f, p + 1) : 0;
            __builtin_prefetch(&f->roots[bucket[1]]);
        }
        bucket[2] = p + 2 < to ? BucketOf(f, p + 2) : 0;
        __builtin_prefetch(&f->roots[bucket[2]]);
    }
}
