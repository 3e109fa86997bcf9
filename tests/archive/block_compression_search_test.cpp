// The compressor's fast search against the plain walk of the model, on inputs
// built to stress it: runs and periodic data (matches that reach the 8195 cap,
// older copies that tie with newer ones over all 8195 bytes), copies planted at
// the edges of the distance classes so that equal scores must go to the nearer
// one, the end of the input cutting a match short, copies at the edge of the
// ring above 1 MiB, and the sizes where the ring's size changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "archive/block_compression.h"
#include "block_compression_model.h"
#include "lib/archive_sample_data.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t Ring = 1048576;

struct Input {
    std::string what;
    Bytes bytes;
};

void ExpectSameAsModel(const std::vector<Input>& inputs) {
    for (const Input& in : inputs) {
        EXPECT_EQ(block_model::CompressExact(in.bytes), block_model::ModelCompress(in.bytes)) << in.what;
    }
}

// A small deterministic generator for planting copies.
struct Draw {
    uint64_t state;
    uint32_t Next(uint32_t bound) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>((state >> 33) % bound);
    }
};

// Random bytes with groups of copies planted: for one target, several earlier
// copies of its first bytes at distances and lengths drawn from the edges that
// decide between them (lengths around 4, 35/36 and 8195; the given distances).
// A later copy may overwrite part of an earlier one; that only varies lengths.
Bytes PlantedCopies(uint32_t n, uint32_t seed, const std::vector<uint32_t>& distances, uint32_t groups) {
    Bytes b = SampleRandomBytes(n, seed);
    Draw draw{seed * 7919ull + 1};
    const uint32_t lengths[] = {4, 5, 6, 7, 8, 34, 35, 36, 37, 38, 8194, 8195, 8196};
    for (uint32_t g = 0; g < groups; g++) {
        if (n < 20000) break;
        // Half the targets near the end, where the farthest distances fit.
        uint32_t target = g % 2 ? n - 60000 + draw.Next(51000) : 9000 + draw.Next(n - 18000);
        if (n < 60000) target = 9000 + draw.Next(n - 18000);
        // Copies of target's bytes placed before it: each copy at target - d
        // takes the first L bytes of the target (and breaks after them).
        int copies = 2 + static_cast<int>(draw.Next(3));
        std::vector<std::pair<uint32_t, uint32_t>> plan;
        for (int c = 0; c < copies; c++) {
            uint32_t d = distances[draw.Next(static_cast<uint32_t>(distances.size()))];
            uint32_t L = lengths[draw.Next(sizeof lengths / sizeof lengths[0])];
            if (L >= d) L = d - 1;
            plan.push_back({d, L});
        }
        for (auto& [d, L] : plan) {
            // A copy before the input or overlapping the target: skipped.
            if (d > target || target - d + L + 1 > target) continue;
            uint32_t at = target - d;
            for (uint32_t k = 0; k < L; k++) b[at + k] = b[target + k];
            b[at + L] = static_cast<uint8_t>(b[target + L] ^ 0x33);
        }
    }
    return b;
}

TEST(CompressBlockSearch, RunsAndPeriodicDataMatchTheModel) {
    std::vector<Input> inputs;
    // Runs whose matches reach the 8195 cap, end just after it, or are cut by
    // the end of the input; a different byte before and after.
    for (uint32_t run : {8194u, 8195u, 8196u, 8199u, 8200u, 16390u, 16391u}) {
        Bytes b = SampleRandomBytes(300, run);
        b.insert(b.end(), run, 0x61);
        Bytes tail = SampleRandomBytes(200, run + 1);
        b.insert(b.end(), tail.begin(), tail.end());
        inputs.push_back({"run of " + std::to_string(run), b});
        inputs.push_back({"run of " + std::to_string(run) + " to the end", Bytes(run, 0x62)});
    }
    // Runs of one value ended by different bytes: the runs' positions tie over
    // their length and differ after it.
    {
        Bytes b;
        for (int r = 0; r < 40; r++) {
            b.insert(b.end(), 60 + (r * 37) % 200, 0x30);
            b.push_back(static_cast<uint8_t>(0x40 + r % 7));
        }
        inputs.push_back({"runs ended by different bytes", b});
    }
    // Repeated runs of several values (a period longer than each run).
    {
        Bytes b(12000);
        for (size_t i = 0; i < b.size(); i++) b[i] = static_cast<uint8_t>((i / 150) % 4);
        inputs.push_back({"repeated runs", b});
    }
    // Periodic data: small periods, periods at the distance-class edges, and
    // periods around the cap (the older copies tie over 8195 bytes).
    for (uint32_t period : {2u, 3u, 4u, 7u, 255u, 256u, 257u, 4096u, 8195u, 8196u}) {
        uint32_t n = period < 100 ? 11000 : std::max<uint32_t>(3 * period + 2000, 12000);
        Bytes unit = SampleRandomBytes(period, 100 + period);
        Bytes b(n);
        for (uint32_t i = 0; i < n; i++) b[i] = unit[i % period];
        // A few changed bytes, so that some matches stop early.
        for (uint32_t i = 5000; i < n; i += 3001) b[i] ^= 0x80;
        inputs.push_back({"period " + std::to_string(period), b});
    }
    // Two older copies that agree with the newest over more than 8195 bytes
    // and differ after: the nearer must win, in the same and in another class.
    {
        Bytes base = SampleRandomBytes(9000, 7);
        Bytes b = SampleRandomBytes(300, 8);
        for (int copy = 0; copy < 3; copy++) {
            Bytes c = base;
            c[8600 + copy * 100] ^= 0x11;
            b.insert(b.end(), c.begin(), c.end());
            Bytes gap = SampleRandomBytes(copy == 1 ? 60000 : 100, 9 + copy);
            b.insert(b.end(), gap.begin(), gap.end());
        }
        inputs.push_back({"copies tying over the cap", b});
    }
    ExpectSameAsModel(inputs);
}

TEST(CompressBlockSearch, DistanceClassEdgesMatchTheModel) {
    std::vector<Input> inputs;
    // Hand-placed ties between classes: the same score one class further out
    // loses to the nearer copy (5 bytes at 255 against 6 at 256; 6 at 65,535
    // against 7 at 65,536; 35 at 256 against 36 at 257) and one byte more wins.
    struct Pair {
        uint32_t nearD, nearL, farD, farL;
    };
    const Pair pairs[] = {{255, 5, 256, 6},     {255, 5, 256, 7},     {65535, 6, 65536, 7},
                          {65535, 6, 65536, 8}, {256, 35, 257, 36},   {255, 35, 300, 36},
                          {255, 4, 65536, 6},   {1, 4, 65536, 5},     {200, 36, 70000, 38},
                          {65535, 4, 65536, 5}, {256, 4, 65536, 5},   {100, 8195, 300, 8195}};
    for (const Pair& p : pairs) {
        uint32_t target = 80000;
        Bytes b = SampleRandomBytes(target + 9000, p.nearD * 31 + p.farL);
        // The farther copy first (the longer one), then the nearer one; both
        // taken from the target's bytes and broken after their length.
        for (uint32_t which = 0; which < 2; which++) {
            uint32_t d = which == 0 ? p.farD : p.nearD;
            uint32_t L = which == 0 ? p.farL : p.nearL;
            uint32_t at = target - d;
            if (at + L + 1 > target) continue;
            for (uint32_t k = 0; k < L; k++) b[at + k] = b[target + k];
            b[at + L] = static_cast<uint8_t>(b[target + L] ^ 0x33);
        }
        inputs.push_back({"near " + std::to_string(p.nearD) + "/" + std::to_string(p.nearL) + " far " +
                              std::to_string(p.farD) + "/" + std::to_string(p.farL),
                          b});
    }
    // Many random groups of copies at the class edges.
    const std::vector<uint32_t> edges = {1, 2, 4, 254, 255, 256, 257, 65534, 65535, 65536, 65537, 70000};
    for (uint32_t seed = 1; seed <= 3; seed++) {
        inputs.push_back({"planted groups " + std::to_string(seed), PlantedCopies(160000, seed, edges, 60)});
    }
    // A match cut short by the end of the input.
    for (uint32_t k : {4u, 5u, 6u, 9u, 40u}) {
        Bytes b = SampleRandomBytes(5000, 40 + k);
        b.insert(b.end(), b.begin() + 1000, b.begin() + 1000 + k);
        inputs.push_back({"copy cut by the end " + std::to_string(k), b});
    }
    ExpectSameAsModel(inputs);
}

TEST(CompressBlockSearch, RingEdgesAndSizeClassesMatchTheModel) {
    std::vector<Input> inputs;
    // Sizes where the table classes change (the ring's size does not).
    for (uint32_t n : {102399u, 102400u}) inputs.push_back({"text of " + std::to_string(n), SampleTextBytes(n, n)});
    // The ring's full size is reached at 1 MiB: copies planted around the
    // class edges and around one ring back.
    const std::vector<uint32_t> ringEdges = {255, 256, 65535, 65536, Ring - 2, Ring - 1, Ring, Ring + 1, Ring + 2};
    inputs.push_back({"planted across the ring", PlantedCopies(Ring + 60000, 11, ringEdges, 40)});
    // Short runs of one value, each ended by a different byte, all through an
    // input longer than the ring (consecutive positions of a run share their
    // tree, and the older runs' positions leave the ring); then copies exactly
    // at the ring's edge, each with a shorter one nearer: the one a ring back
    // is still offered, the one beyond it is not.
    {
        Bytes b = SampleRandomBytes(Ring + 200000, 4);
        for (uint32_t at = 1000, k = 0; at + 100 < b.size(); at += 4999, k++) {
            uint32_t length = 20 + (k * 7) % 50;
            std::fill(b.begin() + at, b.begin() + at + length, 0x00);
            b[at + length] = static_cast<uint8_t>(1 + k % 5);
        }
        uint32_t target = Ring + 20000;
        for (uint32_t d : {Ring - 1, Ring, Ring + 1}) {
            for (uint32_t k = 0; k < 300; k++) b[target - d + k] = b[target + k];
            for (uint32_t k = 0; k < 40; k++) b[target - 70000 + k] = b[target + k];
            target += 50000;
        }
        inputs.push_back({"runs and copies one ring back", b});
    }
    // Just below 1 MiB and the 3 MiB class are compared in the benchmark
    // program (the model takes seconds there), see bench/archive_compression.cpp.
    ExpectSameAsModel(inputs);
}

}  // namespace
