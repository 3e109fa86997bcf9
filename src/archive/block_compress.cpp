// The block compressor. Its output is fixed byte for byte by the format's
// rules (escape choice, chains of positions by their first three bytes holding
// the last P positions entered, the scoring and the tie rule), so any
// compressor of ours writes the same blocks.
//
// Which positions a chain offers depends only on their first three bytes and
// on the ring of P nodes: the rules' split of chain heads into second-level
// tables and shared first-level slots changes which nodes a walk passes, never
// which match it takes (a node whose third byte differs matches fewer than
// four bytes). So the chains here are hashed, with the ring sizes of the rules.
//
// The rules walk the whole chain. Long chains (text, where a few words make up
// much of the input) would make that quadratic, so a chain of more than a few
// dozen nodes is answered in the same terms from longer indexes: chains of
// positions sharing their first 6, 12, 24 and 48 bytes. A candidate's score
// depends only on its match length and on the band of its distance (one, two
// or three distance bytes), and within a band the nearest of the longest wins;
// every node of a band that matches K bytes or more lies on the K-byte chain,
// so the band's winner is found on the longest-K chain where the band has a
// node at all, and the three-byte chain is walked only for bands with no match
// of 6 bytes or more. The result is the node the full walk would choose, which
// the tests check against a plain model of the rules.
#include <climits>
#include <cstring>

#include "archive/archive_bytes.h"
#include "archive/block_compression.h"
#include "kit/kit_files.h"

namespace {

constexpr uint32_t MaxMatch = 8195;
constexpr uint32_t MaxDistance = 16777215;

// The indexes, longest first: chains of positions sharing their first 48, 24,
// 12, 6 and 3 bytes (the last is the rules' chain). Never 36: lengths 35 and 36
// gain alike, so a band could settle on a tie it should not win.
constexpr int LevelCount = 5;
constexpr int ChainLevel = 4;
constexpr uint32_t LevelLength[LevelCount] = {48, 24, 12, 6, 3};

// Each level: a hashed head per bucket and, per ring node, the older position
// of its chain (positions + 1; 0 ends a chain). Positions are entered in order
// without gaps, so position q sits in ring node q mod nodeCount, and it is
// still in the ring (among the last nodeCount entered) while i - q <= nodeCount.
struct WorkArea {
    void* memory;
    uint32_t* heads[LevelCount];
    uint32_t* next[LevelCount];
    uint32_t nodeCount;
    uint32_t hashBits;
};

// The ring's size by the size of the input (the number of position nodes).
uint32_t RingSize(uint32_t n) {
    if (n >= 1048576) return 1048576;
    uint32_t p = 1;
    while (p <= n) p <<= 1;  // the smallest power of two above n
    if (n < 102400 && p < 512) p = 512;
    return p;
}

bool OpenWorkArea(WorkArea* w, uint32_t n) {
    w->nodeCount = RingSize(n);
    w->hashBits = 10;
    while ((1u << w->hashBits) < 2 * w->nodeCount) w->hashBits++;
    size_t perLevel = static_cast<size_t>(w->nodeCount) + (1u << w->hashBits);
    w->memory = KitAlloc(sizeof(uint32_t) * LevelCount * perLevel);
    if (!w->memory) return false;
    uint32_t* m = static_cast<uint32_t*>(w->memory);
    for (int l = 0; l < LevelCount; l++) {
        w->heads[l] = m;
        m += 1u << w->hashBits;
        w->next[l] = m;
        m += w->nodeCount;
        std::memset(w->heads[l], 0, sizeof(uint32_t) << w->hashBits);
    }
    return true;
}

inline uint64_t Load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// The bucket of the first LevelLength[level] bytes at p.
inline uint32_t LevelBucket(const WorkArea* w, int level, const uint8_t* p) {
    uint32_t length = LevelLength[level];
    uint64_t h = 0;
    if (length < 8) {
        for (uint32_t k = 0; k < length; k++) h |= static_cast<uint64_t>(p[k]) << (8 * k);
    } else {
        // Whole words, then the last eight bytes (overlapping): exactly the
        // level's bytes, never one beyond them.
        for (uint32_t k = 0; k + 8 <= length; k += 8) h = (h ^ Load64(p + k)) * 0x9E3779B97F4A7C15ull;
        if (length % 8) h = (h ^ Load64(p + length - 8)) * 0x9E3779B97F4A7C15ull;
    }
    h *= 0xFF51AFD7ED558CCDull;
    return static_cast<uint32_t>(h >> (64 - w->hashBits));
}

// Enters position p at the head of its chain on every level it has the bytes
// for; the ring node it takes drops the position nodeCount older with it.
void Enter(WorkArea* w, const uint8_t* source, uint32_t n, uint32_t position) {
    for (int l = 0; l < LevelCount; l++) {
        if (static_cast<uint64_t>(position) + LevelLength[l] > n) continue;
        uint32_t bucket = LevelBucket(w, l, source + position);
        w->next[l][position & (w->nodeCount - 1)] = w->heads[l][bucket];
        w->heads[l][bucket] = position + 1;
    }
}

// Equal bytes at the start of a and b, at most limit.
inline uint32_t MatchLength(const uint8_t* a, const uint8_t* b, uint32_t limit) {
    uint32_t w = 0;
    while (limit - w >= 8) {
        uint64_t x, y;
        std::memcpy(&x, a + w, 8);
        std::memcpy(&y, b + w, 8);
        uint64_t diff = x ^ y;
        if (diff) return w + static_cast<uint32_t>(__builtin_ctzll(diff) >> 3);
        w += 8;
    }
    while (w < limit && a[w] == b[w]) w++;
    return w;
}

inline int DistanceForm(uint32_t d) { return d <= 255 ? 0 : (d <= 65535 ? 1 : 2); }

// w - x for a match of w bytes: what the extra length byte leaves of it.
inline int LengthGain(uint32_t w) { return static_cast<int>(w) - (w > 35 ? 1 : 0); }

struct Candidate {
    int score;
    uint32_t length;
    uint32_t distance;
};

// The shortest match length whose gain is above `gain`.
inline uint32_t LengthBeating(int gain) {
    int w = gain + 1 <= 35 ? gain + 1 : gain + 2;
    return w < 4 ? 4 : static_cast<uint32_t>(w);
}

// The best node of each distance band: the longest match, the nearest among
// equals. `final` once no node of the band can do better.
struct Band {
    int gain;  // -1: none yet
    uint32_t length;
    uint32_t distance;
    bool final;
};

struct Search {
    const uint8_t* source;
    const uint8_t* here;
    uint32_t i;
    uint32_t limit;
    int fullGain;
    Band band[3];
};

// The gain a node of band b must beat to matter: its band's best, and for the
// choice between bands, what a nearer band already holds for good (an equal
// score in a nearer band wins).
inline int GainToBeat(const Search& s, int b) {
    int need = s.band[b].gain;
    for (int lower = 0; lower < b; lower++) {
        if (s.band[lower].final && s.band[lower].gain >= 0) {
            int beat = s.band[lower].gain + (b - lower);  // equal score needs this gain
            if (beat > need) need = beat;
        }
    }
    return need;
}

// Settles bands that can no longer change the choice.
void SettleBands(Search& s) {
    for (int b = 0; b < 3; b++) {
        if (!s.band[b].final && GainToBeat(s, b) >= s.fullGain) s.band[b].final = true;
    }
}

inline bool AllFinal(const Search& s) { return s.band[0].final && s.band[1].final && s.band[2].final; }

// The farthest band still open; nodes come in order of distance, so a walk
// ends once it passes it.
inline int LastOpenBand(const Search& s) {
    for (int b = 2; b >= 0; b--) {
        if (!s.band[b].final) return b;
    }
    return -1;
}

// Considers node j (distance d) for its band, counting only lengths of at
// least `minimum`.
inline void Consider(Search& s, uint32_t j, uint32_t d, uint32_t minimum) {
    int b = DistanceForm(d);
    Band& band = s.band[b];
    if (band.final) return;
    uint32_t need = LengthBeating(GainToBeat(s, b));
    if (need < minimum) need = minimum;
    if (need > s.limit) return;
    const uint8_t* there = s.source + j;
    if (there[need - 1] != s.here[need - 1]) return;
    uint32_t length = MatchLength(there, s.here, s.limit);
    if (length < need) return;
    band.gain = LengthGain(length);
    band.length = length;
    band.distance = d;
    if (length == s.limit) {
        band.final = true;  // nothing in its band is longer; nearer ones come first
        SettleBands(s);
    }
}

// Walks the chain of one level, newest first, for the bands not yet settled,
// counting matches of at least `minimum` bytes. On a longer level, a band that
// has a node matching the level's length settles there: every longer match of
// it lies on a longer level, which had none. Nodes on a hashed chain that do
// not share the level's bytes fall short of `minimum` and count for nothing.
void WalkLevel(WorkArea* w, Search& s, int level, uint32_t minimum, bool settle) {
    if (LevelLength[level] > s.limit) return;
    bool seen[3] = {false, false, false};
    uint32_t link = w->heads[level][LevelBucket(w, level, s.here)];
    while (link && !AllFinal(s)) {
        uint32_t j = link - 1;
        uint32_t d = s.i - j;
        // Only the last nodeCount positions are in the ring.
        if (d > w->nodeCount || d > MaxDistance) break;
        int b = DistanceForm(d);
        if (b > LastOpenBand(s)) break;
        int before = s.band[b].gain;
        Consider(s, j, d, minimum);
        if (s.band[b].gain != before || s.band[b].final) seen[b] = true;
        link = w->next[level][j & (w->nodeCount - 1)];
    }
    if (!settle) return;
    for (int b = 0; b < 3; b++) {
        if (seen[b]) s.band[b].final = true;
    }
    SettleBands(s);
}

// The rules' own walk of the three-byte chain, newest first, ended where no
// later node can beat the best (the distance form only grows along the walk).
// false when the chain holds more than `budget` nodes.
bool WalkShortChain(WorkArea* w, const uint8_t* source, uint32_t n, uint32_t i, int budget,
                    Candidate* out) {
    Candidate best = {-1, 0, 0};
    uint32_t limit = n - i < MaxMatch ? n - i : MaxMatch;
    int fullGain = LengthGain(limit);
    const uint8_t* here = source + i;
    uint32_t link = w->heads[ChainLevel][LevelBucket(w, ChainLevel, here)];
    while (link) {
        uint32_t j = link - 1;
        uint32_t d = i - j;
        if (d > w->nodeCount || d > MaxDistance) break;
        if (budget-- == 0) return false;
        link = w->next[ChainLevel][j & (w->nodeCount - 1)];
        int form = DistanceForm(d);
        if (best.score >= fullGain - 3 - form) break;
        uint32_t need = LengthBeating(best.score + 3 + form);
        const uint8_t* there = source + j;
        if (there[need - 1] != here[need - 1]) continue;
        uint32_t length = MatchLength(there, here, limit);
        if (length < need) continue;
        best = {LengthGain(length) - 3 - form, length, d};
    }
    *out = best;
    return true;
}

// The search of position i: the candidate the full walk of the chain of its
// first three bytes would choose.
Candidate SearchChain(WorkArea* w, const uint8_t* source, uint32_t n, uint32_t i) {
    Candidate quick;
    if (WalkShortChain(w, source, n, i, 64, &quick)) return quick;
    Search s;
    s.source = source;
    s.here = source + i;
    s.i = i;
    s.limit = n - i < MaxMatch ? n - i : MaxMatch;
    s.fullGain = LengthGain(s.limit);
    for (Band& band : s.band) band = {-1, 0, 0, false};
    // A band scores at most fullGain - 3 - band; below 0 it never counts.
    for (int b = 0; b < 3; b++) {
        if (s.fullGain - 3 - b < 0) s.band[b].final = true;
    }
    for (int level = 0; level < ChainLevel && !AllFinal(s); level++) {
        WalkLevel(w, s, level, LevelLength[level], true);
    }
    // Bands with no match of 6 bytes or more: the three-byte chain.
    if (!AllFinal(s)) WalkLevel(w, s, ChainLevel, 4, false);

    Candidate best = {-1, 0, 0};
    for (int b = 0; b < 3; b++) {
        if (s.band[b].gain < 0) continue;
        int score = s.band[b].gain - 3 - b;
        if (score > best.score) best = {score, s.band[b].length, s.band[b].distance};
    }
    return best;
}

}  // namespace

uint64_t CompressBlockBound(uint32_t n) { return 9ull + n + n / 256; }

int CompressBlock(const void* sourceBytes, uint32_t n, void* destination) {
    if (CompressBlockBound(n) > static_cast<uint64_t>(INT_MAX)) return -1;
    const uint8_t* source = static_cast<const uint8_t*>(sourceBytes);
    uint8_t* out = static_cast<uint8_t*>(destination);

    // The escape: the least frequent byte value, the highest among equals.
    uint32_t counts[256] = {};
    for (uint32_t i = 0; i < n; i++) counts[source[i]]++;
    int escape = 255;
    for (int v = 254; v >= 0; v--) {
        if (counts[v] < counts[escape]) escape = v;
    }
    const uint8_t e = static_cast<uint8_t>(escape);

    WorkArea work;
    if (!OpenWorkArea(&work, n)) return -1;

    uint8_t* o = out + CompressedBlockHeaderSize;
    uint32_t i = 0;
    while (i < n) {
        Candidate found = {-1, 0, 0};
        if (static_cast<uint64_t>(i) + 4 < n) {
            found = SearchChain(&work, source, n, i);
            Enter(&work, source, n, i);
        }
        if (found.score >= 0) {
            uint32_t w = found.length;
            uint32_t d = found.distance;
            unsigned form = static_cast<unsigned>(DistanceForm(d));
            unsigned extra = w > 35 ? 1 : 0;
            unsigned k = ((extra << 2) | form | ((w - 4) << 3)) & 0xFF;
            *o++ = e;
            *o++ = static_cast<uint8_t>(k >= e ? k + 1 : k);
            if (extra) *o++ = static_cast<uint8_t>((w - 4) >> 5);
            uint32_t value = d - 1;
            for (unsigned b = 0; b <= form; b++) *o++ = static_cast<uint8_t>(value >> (8 * b));
            if (static_cast<uint64_t>(i) + w < n) {
                for (uint32_t p = i + 1; p < i + w && static_cast<uint64_t>(p) + 3 <= n; p++) {
                    Enter(&work, source, n, p);
                }
            }
            i += w;
        } else {
            *o++ = source[i];
            if (source[i] == e) *o++ = e;
            i++;
        }
    }
    KitFree(work.memory);

    uint32_t blockSize = static_cast<uint32_t>(o - out);
    StoreU32(out, n);
    StoreU32(out + 4, blockSize);
    out[8] = e;
    return static_cast<int>(blockSize);
}

int CompressBlockInto(const void* source, uint32_t n, void* destination, size_t capacity) {
    if (!destination || capacity < CompressBlockBound(n)) return -1;
    return CompressBlock(source, n, destination);
}
