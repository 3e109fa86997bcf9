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
// side by side (their memory waits overlap; a search goes beside the next
// position's, which is entered after a match and searched after a literal
// either way), and the finger of the last walk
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

// The children of the node a link names. A link is its position +
// ringSize + 1, and position p's node is (p + 1) mod ringSize, so the node is
// the link's low bits: an empty or stale link still names a node of the work
// area.
inline uint32_t* NodeOf(uint32_t* children, uint32_t link, uint32_t mask) {
    return children + 2 * static_cast<size_t>(link & mask);
}

// One entry in progress: position i is put at the root of its bucket's tree
// and the old tree is split along i's search path into the parts ordered
// before and after i, one node per step. Scalars only (no array indexed by a
// side), so that the compiler keeps a walk in registers: a step is a few
// dozen instructions, and their count, more than the memory, sets the pace.
struct Walk {
    uint32_t self;  // i's own link; a link's distance is self - link
    uint32_t link;  // the next node of the path
    // Where the next node ordered before i hangs (lo) and the next node
    // ordered after it (hi), as indexes into children, and the bytes every
    // node still ahead on that side shares with i, at least.
    uint32_t lo;
    uint32_t hi;
    uint32_t lenLo;
    uint32_t lenHi;
};

// The finder's fixed fields, copied once per walk: the walks store through
// uint32_t pointers, which would otherwise make every step reload them.
// `origin` is the address of the source less ringSize + 1, so that a link
// (position + ringSize + 1) added to it addresses its position's bytes.
struct Tree {
    BlockMatchFinder* f;
    uintptr_t origin;
    uint32_t* children;
    uint32_t ring;
    uint32_t mask;
    uint32_t n;
};

inline Tree TreeOf(BlockMatchFinder* f) {
    return {f, reinterpret_cast<uintptr_t>(f->source) - f->ringSize - 1, f->children, f->ringSize, f->ringSize - 1,
            f->n};
}

inline uint32_t BucketOf(const BlockMatchFinder* f, uint32_t p) { return Bucket(f, f->source + p); }

// The bytes of the position a link names. Only formed for links in the ring.
inline const uint8_t* BytesOf(const Tree& t, uint32_t link) {
    return reinterpret_cast<const uint8_t*>(t.origin + link);
}

// A walk far enough from the end of the input compares eight bytes at a time
// without checking the end, up to the 8195 cap and a word beyond it.
inline bool FarFromEnd(const Tree& t, uint32_t i) { return t.n - i >= MaxMatch + 8; }

inline Walk StartWalk(BlockMatchFinder* f, uint32_t i, uint32_t bucket) {
    uint32_t own = 2 * ((i + 1) & (f->ringSize - 1));
    Walk w = {i + f->ringSize + 1, f->roots[bucket], own, own + 1, 0, 0};
    f->roots[bucket] = w.self;
    return w;
}

// Hangs node j (its children `pair`) on side `side` of the walk (0: ordered
// before i), and goes on into j's subtree facing i.
inline void Hang(uint32_t* children, Walk* w, int side, uint32_t* pair, uint32_t length) {
    uint32_t at = static_cast<uint32_t>(pair - children);
    if (side == 0) {
        children[w->lo] = w->link;
        w->lo = at + 1;
        w->link = pair[1];
        w->lenLo = length;
    } else {
        children[w->hi] = w->link;
        w->hi = at;
        w->link = pair[0];
        w->lenHi = length;
    }
}

// The finger's counts while a walk records its path, kept out of memory.
struct Path {
    bool keep;
    uint32_t count0;
    uint32_t count1;
};

// The best match of a search so far.
struct Best {
    BlockMatch match;
    int score;
};

// One node of the path: false once the walk has ended. With `search`, scores
// the node (the path visits nodes newest first); with `record`, notes it in
// the finger (a path too long to keep drops the finger, and the next walk
// starts from the root). `far`: the walk is FarFromEnd.
template <bool search, bool record, bool far>
__attribute__((always_inline)) inline bool Step(const Tree& t, Walk& w, Path& path, Best& best) {
    const uint32_t ring = t.ring;
    uint32_t d = w.self - w.link;
    // Empty, or left the ring. Without a search the oldest position of the
    // ring (d == ring) ends the walk at once too: i takes its node.
    if (search ? d > ring : d >= ring) {
        t.children[w.lo] = 0;
        t.children[w.hi] = 0;
        return false;
    }
    const uint32_t mask = t.mask;
    uint32_t* const children = t.children;
    uint32_t* pair = NodeOf(children, w.link, mask);
    uint32_t smaller = pair[0];
    uint32_t greater = pair[1];
    // The walk goes on to one of j's two children: fetch both while j is
    // compared.
    __builtin_prefetch(NodeOf(children, smaller, mask));
    __builtin_prefetch(NodeOf(children, greater, mask));
    const uint8_t* here = BytesOf(t, w.self);
    const uint8_t* there = BytesOf(t, w.link);
    uint32_t known = w.lenLo < w.lenHi ? w.lenLo : w.lenHi;
    const uint32_t cap = far ? MaxMatch : (t.n - (w.self - ring - 1) < MaxMatch ? t.n - (w.self - ring - 1) : MaxMatch);
    // j orders before i when its first differing byte is smaller; when i's
    // bytes end first (length == cap), i orders before j.
    uint32_t length;
    bool before;
    uint64_t mine = 0, theirs = 0;
    if (far || cap - known >= 8) {
        mine = Load64(here + known);
        theirs = Load64(there + known);
    }
    if (__builtin_expect(mine != theirs, 1)) {
        // Most comparisons end within eight bytes: too short for the memo.
        length = known + static_cast<uint32_t>(__builtin_ctzll(mine ^ theirs) >> 3);
        // Read as big-endian numbers, the words order as their first
        // differing bytes do.
        before = __builtin_bswap64(theirs) < __builtin_bswap64(mine);
        // Far from the end the word may reach past the cap.
        if (far && __builtin_expect(length >= MaxMatch, 0)) length = MaxMatch;
    } else {
        // The word compared is equal (or, near the end, was not read).
        uint32_t i = w.self - ring - 1;
        uint32_t equal = far || cap - known >= 8 ? known + 8 : known;
        length = MatchLength(t.f, i, d, equal < cap ? equal : cap, cap);
        before = length < cap && there[length] < here[length];
    }
    if (search && length >= 4) {
        int score = Score(length, d);
        if (score > best.score) best = {{length, d}, score};
    }
    if (search && d == ring) {
        // The oldest position of the ring: i takes its node, so it leaves the
        // tree now, after its search. Everything below it is older still.
        children[w.lo] = 0;
        children[w.hi] = 0;
        return false;
    }
    if (length == MaxMatch) {
        // j orders like i over all 8195 bytes: i takes its place.
        children[w.lo] = smaller;
        children[w.hi] = greater;
        return false;
    }
    // The way is as good as random: taken without a branch, which would be
    // mispredicted half the time. The compiler turns these selections into
    // branches, or into masks that cost twice the instructions, so on x86-64
    // they are conditional moves written out.
    uint32_t flag = before;
    uint32_t next = 2 * (w.link & mask) + flag;
    uint32_t hung = w.hi;
    uint32_t link = w.link;
    w.link = smaller;
#if defined(__x86_64__)
    asm("test %[flag], %[flag]\n\t"
        "cmovnz %[lo], %[hung]\n\t"
        "cmovnz %[next], %[lo]\n\t"
        "cmovz %[next], %[hi]\n\t"
        "cmovnz %[length], %[lenLo]\n\t"
        "cmovz %[length], %[lenHi]\n\t"
        "cmovnz %[greater], %[link]"
        : [hung] "+&r"(hung), [lo] "+&r"(w.lo), [hi] "+&r"(w.hi), [lenLo] "+&r"(w.lenLo), [lenHi] "+&r"(w.lenHi),
          [link] "+&r"(w.link)
        : [flag] "r"(flag), [next] "r"(next), [length] "r"(length), [greater] "r"(greater)
        : "cc");
#else
    hung = flag ? w.lo : w.hi;
    w.lo = flag ? next : w.lo;
    w.hi = flag ? w.hi : next;
    w.lenLo = flag ? length : w.lenLo;
    w.lenHi = flag ? w.lenHi : length;
    w.link = flag ? greater : smaller;
#endif
    children[hung] = link;
    if (record && path.keep) {
        uint32_t count = before ? path.count0 : path.count1;
        if (count == FingerCapacity) {
            path.keep = false;
        } else {
            t.f->finger->side[before ? 0 : 1][count] = {w.self - d - ring - 1, length};
            path.count0 += before ? 1 : 0;
            path.count1 += before ? 0 : 1;
        }
    }
    return true;
}

inline void StartFinger(WalkFinger* finger, uint32_t position, uint32_t bucket) {
    finger->valid = true;
    finger->position = position;
    finger->bucket = bucket;
    finger->count[0] = 0;
    finger->count[1] = 0;
}

template <bool search, bool far>
BlockMatch WalkRecordedAs(BlockMatchFinder* f, Walk w) {
    const Tree t = TreeOf(f);
    WalkFinger* finger = f->finger;
    Path path = {finger->valid, finger->count[0], finger->count[1]};
    Best best = {{0, 0}, -1};
    while (Step<search, true, far>(t, w, path, best)) {
    }
    finger->valid = path.keep;
    finger->count[0] = path.count0;
    finger->count[1] = path.count1;
    return best.match;
}

// Walks to the end, noting the path in the finger; with `search`, gives the
// best match of the nodes passed.
template <bool search>
BlockMatch WalkRecorded(BlockMatchFinder* f, Walk w) {
    return FarFromEnd(TreeOf(f), w.self - f->ringSize - 1) ? WalkRecordedAs<search, true>(f, w)
                                                             : WalkRecordedAs<search, false>(f, w);
}

// Two walks in different trees, side by side, so that the memory waits of the
// two overlap; with `search`, each gives its best match.
template <bool search, bool far>
void WalkTwo(const Tree& t, Walk a, Walk b, BlockMatch* first, BlockMatch* second) {
    Path none = {false, 0, 0};
    Best x = {{0, 0}, -1};
    Best y = {{0, 0}, -1};
    bool aGoes = true, bGoes = true;
    while (aGoes && bGoes) {
        aGoes = Step<search, false, far>(t, a, none, x);
        bGoes = Step<search, false, far>(t, b, none, y);
    }
    while (aGoes && Step<search, false, far>(t, a, none, x)) {
    }
    while (bGoes && Step<search, false, far>(t, b, none, y)) {
    }
    if (search) {
        *first = x.match;
        *second = y.match;
    }
}

// Enters position i after the last walk, which entered `last` into the same
// tree with nothing entered there since: i's walk compares with `last` (the
// root) and then jumps past the nodes of its side that share fewer bytes with
// `last` than i does. The jump leaves every link as the walk would have set
// it: along one side the walk only rewrites each node's link to the next node
// of that side, which it already holds.
void EnterAfterFinger(BlockMatchFinder* f, uint32_t i, uint32_t bucket) {
    WalkFinger* finger = f->finger;
    uint32_t last = finger->position;
    Walk w = StartWalk(f, i, bucket);
    uint32_t d = i - last;
    uint32_t cap = f->n - i < MaxMatch ? f->n - i : MaxMatch;
    uint32_t shared = MatchLength(f, i, d, 0, cap);
    if (shared >= cap || d >= f->ringSize) {
        // i ties with `last` over all its bytes, or `last` is about to leave
        // the ring: the plain walk.
        StartFinger(finger, i, bucket);
        WalkRecorded<false>(f, w);
        return;
    }
    const uint32_t mask = f->ringSize - 1;
    uint32_t* lastPair = NodeOf(f->children, last + 1, mask);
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

    // The step at `last` hangs it on the side facing away from `toward`; the
    // jump hangs the last node skipped on the `toward` side. The finger
    // becomes i's path.
    Hang(f->children, &w, 1 - toward, lastPair, shared);
    if (skip > 0) {
        uint32_t* bottom = NodeOf(f->children, nodes[skip - 1].position + 1, mask);
        Hang(f->children, &w, toward, bottom, nodes[skip - 1].length);
    }
    finger->position = i;
    finger->count[toward] = skip;
    finger->side[1 - toward][0] = {last, shared};
    finger->count[1 - toward] = 1;
    WalkRecorded<false>(f, w);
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
        uint32_t* mine = NodeOf(children, q + 1, mask);
        const uint32_t* theirs = NodeOf(children, q - d + 1, mask);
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
    uint32_t bucket = BucketOf(f, i);
    Walk w = StartWalk(f, i, bucket);
    StartFinger(f->finger, i, bucket);
    return WalkRecorded<true>(f, w);
}

bool SearchTwoAndEnter(BlockMatchFinder* f, uint32_t i, BlockMatch* first, BlockMatch* second) {
    const Tree t = TreeOf(f);
    uint32_t bucket = BucketOf(f, i);
    uint32_t following = BucketOf(f, i + 1);
    // As when entering two positions side by side: different trees, and i's
    // walk must not pass the node that i + 1 takes over.
    if (following == bucket || (i + 1 >= t.ring && BucketOf(f, i + 1 - t.ring) == bucket)) return false;
    f->finger->valid = false;
    Walk a = StartWalk(f, i, bucket);
    Walk b = StartWalk(f, i + 1, following);
    if (FarFromEnd(t, i + 1)) {
        WalkTwo<true, true>(t, a, b, first, second);
    } else {
        WalkTwo<true, false>(t, a, b, first, second);
    }
    return true;
}

void EnterPositions(BlockMatchFinder* f, uint32_t from, uint32_t to) {
    const Tree t = TreeOf(f);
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
        // Two positions in different trees are entered side by side; the
        // trees are disjoint, except that p + 1 takes over the node of
        // p + 1 - ringSize, which p's walk may still pass when that position
        // shares p's bucket.
        bool pair = p + 1 < to && bucket[1] != bucket[0] &&
                    (p + 1 < t.ring || BucketOf(f, p + 1 - t.ring) != bucket[0]);
        if (!pair) {
            WalkFinger* finger = f->finger;
            if (finger->valid && finger->bucket == bucket[0] && f->roots[bucket[0]] == finger->position + t.ring + 1) {
                EnterAfterFinger(f, p, bucket[0]);
            } else {
                Walk w = StartWalk(f, p, bucket[0]);
                StartFinger(finger, p, bucket[0]);
                WalkRecorded<false>(f, w);
            }
            p++;
            bucket[0] = bucket[1];
            bucket[1] = bucket[2];
        } else {
            f->finger->valid = false;
            Walk a = StartWalk(f, p, bucket[0]);
            Walk b = StartWalk(f, p + 1, bucket[1]);
            if (FarFromEnd(t, p + 1)) {
                WalkTwo<false, true>(t, a, b, nullptr, nullptr);
            } else {
                WalkTwo<false, false>(t, a, b, nullptr, nullptr);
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
