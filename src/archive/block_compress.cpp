// The block compressor. Its output is fixed byte for byte by the format's
// rules (escape choice, the ring of the last P positions entered, the scoring
// and the tie rule), so any compressor of ours writes the same blocks. The
// search itself lives in block_match_finder.cpp; the tests check it against a
// plain walk over every entered position.
#include <climits>

#include "archive/archive_bytes.h"
#include "archive/block_compression.h"
#include "archive/block_match_finder.h"

namespace {

inline unsigned DistanceForm(uint32_t d) { return d <= 255 ? 0 : (d <= 65535 ? 1 : 2); }

}  // namespace

uint64_t CompressBlockBound(uint32_t n) { return 9ull + n + n / 256; }

int CompressBlock(const void* sourceBytes, uint32_t n, void* destination) {
    if (CompressBlockBound(n) > static_cast<uint64_t>(INT_MAX)) return -1;
    const uint8_t* source = static_cast<const uint8_t*>(sourceBytes);
    uint8_t* out = static_cast<uint8_t*>(destination);

    // The escape: the least frequent byte value, the highest among equals.
    // Four tables, so that a run of one value does not wait on one counter.
    uint32_t tables[4][256] = {};
    uint32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        tables[0][source[i]]++;
        tables[1][source[i + 1]]++;
        tables[2][source[i + 2]]++;
        tables[3][source[i + 3]]++;
    }
    for (; i < n; i++) tables[0][source[i]]++;
    uint32_t counts[256];
    for (int v = 0; v < 256; v++) counts[v] = tables[0][v] + tables[1][v] + tables[2][v] + tables[3][v];
    int escape = 255;
    for (int v = 254; v >= 0; v--) {
        if (counts[v] < counts[escape]) escape = v;
    }
    const uint8_t e = static_cast<uint8_t>(escape);

    BlockMatchFinder finder;
    if (!OpenBlockMatchFinder(&finder, source, n)) return -1;

    uint8_t* o = out + CompressedBlockHeaderSize;
    i = 0;
    // The choice for position i when it was searched beside the one before.
    BlockMatch ready = {0, 0};
    bool isReady = false;
    while (i < n) {
        BlockMatch found = {0, 0};
        bool nextEntered = false;
        BlockMatch next = {0, 0};
        if (isReady) {
            found = ready;
            isReady = false;
        } else if (static_cast<uint64_t>(i) + 5 < n && SearchTwoAndEnter(&finder, i, &found, &next)) {
            nextEntered = true;
        } else if (static_cast<uint64_t>(i) + 4 < n) {
            found = SearchAndEnter(&finder, i);
        }
        if (found.length > 0) {
            uint32_t w = found.length;
            uint32_t d = found.distance;
            unsigned form = DistanceForm(d);
            unsigned extra = w > 35 ? 1 : 0;
            unsigned k = ((extra << 2) | form | ((w - 4) << 3)) & 0xFF;
            *o++ = e;
            *o++ = static_cast<uint8_t>(k >= e ? k + 1 : k);
            if (extra) *o++ = static_cast<uint8_t>((w - 4) >> 5);
            uint32_t value = d - 1;
            for (unsigned b = 0; b <= form; b++) *o++ = static_cast<uint8_t>(value >> (8 * b));
            // The positions inside the match are entered too, except those
            // no later search can reach: a search needs five bytes, so a
            // position with fewer than six after it is never offered again.
            if (static_cast<uint64_t>(i) + w < n) {
                uint32_t to = i + w;
                if (to > n - 5) to = n - 5;
                uint32_t from = nextEntered ? i + 2 : i + 1;
                if (from < to) EnterPositions(&finder, from, to);
            }
            i += w;
        } else {
            *o++ = source[i];
            if (source[i] == e) *o++ = e;
            i++;
            if (nextEntered) {
                ready = next;
                isReady = true;
            }
        }
    }
    CloseBlockMatchFinder(&finder);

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
