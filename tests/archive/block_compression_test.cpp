// Compressed blocks: the worked examples byte for byte, each decoder rule on a
// hand-built block, damaged blocks reported, round trips across the work-area
// size classes, and the compressor compared with a plain, independent model of
// its rules (full chain walks, no early end).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "archive/block_compression.h"
#include "archive_fixture.h"
#include "block_compression_model.h"
#include "lib/archive_sample_data.h"

namespace {

using block_model::Block;
using block_model::ModelCompress;

std::vector<uint8_t> Compress(const std::vector<uint8_t>& in) {
    std::vector<uint8_t> out = block_model::CompressExact(in);
    EXPECT_GT(out.size(), 0u);
    return out;
}

// 0 and the output, or -1.
int Decode(const std::vector<uint8_t>& block, std::vector<uint8_t>* out) {
    uint32_t size = DecompressBlock(block.data(), nullptr);
    out->assign(size, 0xEE);
    return DecompressBlockChecked(block.data(), block.size(), out->data(), out->size());
}

void ExpectRoundTrip(const std::vector<uint8_t>& in) {
    std::vector<uint8_t> block = Compress(in);
    ASSERT_LE(block.size(), CompressBlockBound(static_cast<uint32_t>(in.size())));
    std::vector<uint8_t> back;
    ASSERT_EQ(Decode(block, &back), 0);
    ASSERT_TRUE(back == in);
}

TEST(CompressBlock, WorkedExamplesByteForByte) {
    struct Case {
        const char* what;
        std::vector<uint8_t> in;
        std::vector<uint8_t> block;
    };
    std::vector<uint8_t> all256(256);
    for (int v = 0; v < 256; v++) all256[v] = static_cast<uint8_t>(v);
    std::vector<uint8_t> all256Stream(all256.begin(), all256.end() - 1);
    all256Stream.push_back(255);
    all256Stream.push_back(255);
    std::vector<Case> cases = {
        {"empty", {}, Block(0, 255, {})},
        {"100 of one value", std::vector<uint8_t>(100, 7), Block(100, 255, {7, 255, 0xFC, 0x02, 0x00})},
        {"1..5 twice", {1, 2, 3, 4, 5, 1, 2, 3, 4, 5}, Block(10, 255, {1, 2, 3, 4, 5, 255, 0x08, 0x04})},
        {"0..255", all256, Block(256, 255, all256Stream)},
        {"four bytes", {255, 254, 255, 254}, Block(4, 253, {255, 254, 255, 254})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Compress(c.in), c.block) << c.what;
    }
    EXPECT_EQ(Compress(all256).size(), 266u);
    EXPECT_EQ(Compress(std::vector<uint8_t>(100, 7)).size(), 14u);
    EXPECT_EQ(Compress({1, 2, 3, 4, 5, 1, 2, 3, 4, 5}).size(), 17u);
}

TEST(CompressBlock, EscapeIsHighestOfTheLeastFrequent) {
    // Values 0..199 occur, 200..255 never: E is 255.
    std::vector<uint8_t> in;
    for (int r = 0; r < 3; r++)
        for (int v = 0; v < 200; v++) in.push_back(static_cast<uint8_t>(v));
    EXPECT_EQ(Compress(in)[8], 255);
    // Every value occurs; 17 and 90 once only: the higher wins.
    std::vector<uint8_t> most;
    for (int v = 0; v < 256; v++) {
        int times = v == 17 || v == 90 ? 1 : 2;
        for (int t = 0; t < times; t++) most.push_back(static_cast<uint8_t>(v));
    }
    EXPECT_EQ(Compress(most)[8], 90);
}

TEST(CompressBlock, LengthAndDistanceForms) {
    // A match of 35 has no extra length byte, one of 36 has one.
    for (uint32_t w : {35u, 36u}) {
        std::vector<uint8_t> in = RandomBytes(w, 11);
        std::vector<uint8_t> twice = in;
        twice.insert(twice.end(), in.begin(), in.end());
        twice.push_back(0);  // a byte after, so the second copy is searched
        std::vector<uint8_t> block = Compress(twice);
        uint8_t e = block[8];
        size_t at = 9;
        for (uint32_t k = 0; k < w; k++) at += block[at] == e ? 2 : 1;
        ASSERT_EQ(block[at], e);
        uint8_t c = block[at + 1];
        unsigned code = c > e ? c - 1 : c;
        EXPECT_EQ((code >> 2) & 1, w > 35 ? 1u : 0u) << w;
        EXPECT_EQ(code & 3, 0u);
    }
    // A candidate 256 bytes back takes two distance bytes.
    std::vector<uint8_t> in = RandomBytes(300, 12);
    std::vector<uint8_t> src(in.begin(), in.begin() + 256);
    src.insert(src.end(), in.begin(), in.begin() + 40);
    std::vector<uint8_t> block = Compress(src);
    EXPECT_EQ(block, ModelCompress(src));
    // 256 literals, then the match of 40 bytes: code (36 << 3) | 4 | 1 kept to
    // 8 bits, the extra length byte 1, and d - 1 = 255 in two bytes.
    uint8_t e = block[8];
    size_t at = 9;
    for (int k = 0; k < 256; k++) at += src[k] == e ? 2 : 1;
    uint8_t code = static_cast<uint8_t>(((36u << 3) | 4 | 1) & 0xFF);
    std::vector<uint8_t> match = {e, static_cast<uint8_t>(code >= e ? code + 1 : code), 1, 0xFF, 0x00};
    ASSERT_EQ(block.size(), at + match.size());
    EXPECT_TRUE(std::equal(match.begin(), match.end(), block.begin() + at));
    std::vector<uint8_t> back;
    ASSERT_EQ(Decode(block, &back), 0);
    EXPECT_EQ(back, src);
}

TEST(CompressBlock, FourByteMatchFarBackIsNotWritten) {
    // The same 4 bytes 70,000 bytes apart, all else unique in its neighbourhood:
    // the far match scores -1, so the output has no match item.
    std::vector<uint8_t> in = RandomBytes(70010, 13);
    const uint8_t word[4] = {1, 2, 3, 4};
    std::memcpy(in.data(), word, 4);
    std::memcpy(in.data() + 70000, word, 4);
    in[4] = 9;
    in[70004] = 10;
    std::vector<uint8_t> block = Compress(in);
    EXPECT_EQ(block, ModelCompress(in));
    // Literals only: one byte each, the escape value doubled.
    size_t escapes = 0;
    for (uint8_t b : in) escapes += b == block[8] ? 1 : 0;
    EXPECT_EQ(block.size(), 9 + in.size() + escapes);
}

TEST(CompressBlock, MatchesModelOnVariedInputs) {
    std::vector<std::pair<const char*, std::vector<uint8_t>>> inputs;
    inputs.push_back({"text 60k", TextLikeBytes(60000, 21)});
    inputs.push_back({"text 150k", TextLikeBytes(150000, 22)});
    inputs.push_back({"zipf text 300k", SampleTextBytes(300000, 26)});
    std::vector<uint8_t> mutated = SampleTextBytes(120000, 27);
    for (size_t k = 0; k + 80000 < mutated.size(); k += 3) {
        mutated[k + 80000] = mutated[k];  // copies 80,000 back, with changes
        if (k % 97 == 0) mutated[k + 80000] ^= 0x20;
    }
    inputs.push_back({"far copies with changes", mutated});
    std::vector<uint8_t> periodic;
    for (int i = 0; i < 20000; i++) periodic.push_back(static_cast<uint8_t>("abcab"[i % 5]));
    inputs.push_back({"periodic", periodic});
    std::vector<uint8_t> mixed = RandomBytes(5000, 23);
    for (int r = 0; r < 30; r++) {
        std::vector<uint8_t> chunk = RandomBytes(300 + r * 40, 24 + r);
        mixed.insert(mixed.end(), chunk.begin(), chunk.end());
        mixed.insert(mixed.end(), mixed.begin() + r * 97, mixed.begin() + r * 97 + 50 + r * 300);
    }
    inputs.push_back({"mixed distances", mixed});
    std::vector<uint8_t> lowAlphabet = RandomBytes(40000, 25);
    for (auto& b : lowAlphabet) b &= 3;
    inputs.push_back({"four symbols", lowAlphabet});
    // Small alphabets make long chains whose best matches fall around the
    // lengths of the longer indexes (6, 12, 24, 48 bytes).
    for (uint32_t symbols : {2u, 8u, 16u}) {
        std::vector<uint8_t> few = RandomBytes(symbols == 2 ? 30000 : 100000, 28 + symbols);
        for (auto& b : few) b = static_cast<uint8_t>('a' + b % symbols);
        inputs.push_back({"few symbols", few});
    }
    for (auto& [what, in] : inputs) {
        EXPECT_EQ(Compress(in), ModelCompress(in)) << what;
    }
}

TEST(CompressBlock, RingOfPositionsForgetsTheOldest) {
    // Above 1 MiB the ring holds 1,048,576 positions: a block repeated after
    // more than that is not found again, one repeated sooner is.
    std::vector<uint8_t> head = RandomBytes(4096, 31);
    std::vector<uint8_t> in = head;
    std::vector<uint8_t> filler = RandomBytes(1100000, 32);
    in.insert(in.end(), filler.begin(), filler.end());
    in.insert(in.end(), head.begin(), head.end());
    std::vector<uint8_t> block = Compress(in);
    EXPECT_EQ(block, ModelCompress(in));
    EXPECT_GT(block.size(), in.size());  // nothing found: only literals
    // Text repeated about one ring later: its start has left the ring, its
    // end has not; text chains are long, so the longer indexes answer.
    std::vector<uint8_t> text = SampleTextBytes(60000, 33);
    std::vector<uint8_t> edge = text;
    std::vector<uint8_t> middle = RandomBytes(1000000, 34);
    edge.insert(edge.end(), middle.begin(), middle.end());
    edge.insert(edge.end(), text.begin(), text.end());
    EXPECT_EQ(Compress(edge), ModelCompress(edge));
}

TEST(CompressBlock, RingHoldsAPositionExactlyOneRingBack) {
    // Position 1,048,576 is searched before it is entered, so the node of
    // position 0 is still in the ring (distance 1,048,576): its copy is found.
    // One position further back has left the ring: that copy is not.
    const uint32_t ring = 1048576;
    std::vector<uint8_t> in = RandomBytes(ring + 1000, 35);
    std::copy(in.begin(), in.begin() + 100, in.begin() + ring);
    std::copy(in.begin() + 300, in.begin() + 400, in.begin() + ring + 301);
    std::vector<uint8_t> block = Compress(in);
    EXPECT_EQ(block, ModelCompress(in));
    // The stream: the first `ring` bytes as literals (with doubled escapes),
    // then the match of 100 bytes at distance `ring`.
    uint8_t e = block[8];
    size_t at = 9;
    for (uint32_t k = 0; k < ring; k++) at += in[k] == e ? 2 : 1;
    uint32_t x = (100 - 4) >> 5, low = (100 - 4) & 31;
    uint8_t k = static_cast<uint8_t>((low << 3) | 4 | 2);
    std::vector<uint8_t> match = {e, static_cast<uint8_t>(k >= e ? k + 1 : k), static_cast<uint8_t>(x),
                                  0xFF, 0xFF, 0x0F};
    ASSERT_GE(block.size(), at + match.size());
    EXPECT_TRUE(std::equal(match.begin(), match.end(), block.begin() + at));
    // Nothing else repeats within the ring: the second copy stays literals,
    // so the block is the literals, the one match and the remaining literals.
    size_t escapes = 0;
    for (uint32_t q = ring + 100; q < in.size(); q++) escapes += in[q] == e ? 1 : 0;
    EXPECT_EQ(block.size(), at + match.size() + (in.size() - ring - 100) + escapes);
    std::vector<uint8_t> back;
    ASSERT_EQ(Decode(block, &back), 0);
    EXPECT_EQ(back, in);
}

// The block the rules give for a run of one value: a literal, then matches at
// distance 1 of up to 8195 bytes, the last four bytes literals unless covered.
std::vector<uint8_t> RunBlock(uint32_t n, uint8_t v) {
    std::vector<uint8_t> stream;
    uint32_t i = 0;
    while (i < n) {
        if (i > 0 && i + 4 < n) {
            uint32_t w = std::min<uint32_t>(8195, n - i);
            int x = w > 35 ? 1 : 0;
            stream.push_back(255);
            stream.push_back(static_cast<uint8_t>(((x << 2) | ((w - 4) << 3)) & 0xFF));
            if (x) stream.push_back(static_cast<uint8_t>((w - 4) >> 5));
            stream.push_back(0);
            i += w;
        } else {
            stream.push_back(v);
            i++;
        }
    }
    return Block(n, 255, stream);
}

TEST(CompressBlock, RunsOfOneValueGiveTheRuleBlock) {
    for (uint32_t n : {5u, 9u, 100u, 8196u, 8200u, 8201u, 3200000u}) {
        std::vector<uint8_t> in(n, 0x41);
        EXPECT_EQ(Compress(in), RunBlock(n, 0x41)) << n;
    }
}

TEST(CompressBlock, RoundTripsAcrossSizeClasses) {
    ExpectRoundTrip({});
    ExpectRoundTrip({42});
    ExpectRoundTrip(RandomBytes(1000, 41));             // incompressible
    ExpectRoundTrip(TextLikeBytes(50000, 42));           // one table
    ExpectRoundTrip(RandomBytes(200000, 43));            // 21,845 tables
    std::vector<uint8_t> above1M = RandomBytes(1200000, 44);  // above 1 MiB
    for (size_t i = 0; i + 2000 < above1M.size(); i += 5000) {
        std::copy(above1M.begin() + i / 2, above1M.begin() + i / 2 + 2000, above1M.begin() + i);
    }
    ExpectRoundTrip(above1M);
    std::vector<uint8_t> large = RandomBytes(3300000, 45);  // above 3 MiB
    for (size_t i = 0; i < large.size(); i += 7) large[i] = 0;
    ExpectRoundTrip(large);
    std::vector<uint8_t> repetitive(2000000);
    for (size_t i = 0; i < repetitive.size(); i++) repetitive[i] = static_cast<uint8_t>((i / 3000) % 4);
    ExpectRoundTrip(repetitive);
}

TEST(CompressBlock, NeverGrowsBeyondItsBound) {
    // All 256 values equally often: E occurs n/256 times and is doubled each time.
    std::vector<uint8_t> in;
    for (int r = 0; r < 64; r++)
        for (int v = 0; v < 256; v++) in.push_back(static_cast<uint8_t>((v * 37 + r * 101) & 0xFF));
    std::vector<uint8_t> block = Compress(in);
    EXPECT_LE(block.size(), CompressBlockBound(static_cast<uint32_t>(in.size())));
    std::vector<uint8_t> small(10);
    EXPECT_EQ(CompressBlockInto(in.data(), static_cast<uint32_t>(in.size()), small.data(), small.size()), -1);
}

TEST(DecompressBlock, NullOutGivesSizeOnly) {
    std::vector<uint8_t> block = Block(1234, 0x40, {1, 2, 3});
    EXPECT_EQ(DecompressBlock(block.data(), nullptr), 1234u);
    std::vector<uint8_t> empty = Block(0, 0x40, {});
    std::vector<uint8_t> out;
    EXPECT_EQ(Decode(empty, &out), 0);
    EXPECT_EQ(DecompressBlock(empty.data(), out.data()), 0u);
}

TEST(DecompressBlock, EachDecoderRule) {
    const uint8_t E = 0x40;
    struct Case {
        const char* what;
        std::vector<uint8_t> block;
        std::vector<uint8_t> expected;
    };
    std::vector<uint8_t> prefix300 = RandomBytes(300, 51);
    for (auto& b : prefix300) if (b == E) b = 0;
    std::vector<uint8_t> far = prefix300;
    // Two distance bytes: 8 bytes from 300 back (d - 1 = 299 = 0x012B).
    std::vector<uint8_t> farStream = prefix300;
    farStream.insert(farStream.end(), {E, static_cast<uint8_t>((4 << 3) | 1), 0x2B, 0x01});
    far.insert(far.end(), prefix300.begin(), prefix300.begin() + 8);
    std::vector<Case> cases = {
        {"literals", Block(3, E, {1, 2, 3}), {1, 2, 3}},
        {"escaped escape", Block(2, E, {E, E, 5}), {E, 5}},
        {"length 10 at distance 1", Block(11, E, {9, E, (6 << 3) | 0, 0}),
         std::vector<uint8_t>(11, 9)},
        {"length 7 at distance 3", Block(10, E, {1, 2, 3, E, (3 << 3), 2}), {1, 2, 3, 1, 2, 3, 1, 2, 3, 1}},
        // c = 0x41 above E stands for code 0x40: length 12, one distance byte.
        {"code above escape", Block(13, E, {7, E, 0x41, 0}), std::vector<uint8_t>(13, 7)},
        // Extra length byte: code 0x04|(5<<3) with X = 3 gives ((5 | 96) + 4) = 105.
        {"extra length byte", Block(106, E, {8, E, (5 << 3) | 4, 3, 0}), std::vector<uint8_t>(106, 8)},
        {"two distance bytes", Block(static_cast<uint32_t>(far.size()), E, farStream), far},
    };
    // Three distance bytes: 4 bytes from 70,000 back.
    std::vector<uint8_t> big = RandomBytes(70000, 52);
    for (auto& b : big) if (b == E) b = 1;
    std::vector<uint8_t> bigStream = big;
    uint32_t d1 = 70000 - 1;
    bigStream.insert(bigStream.end(), {E, 2, static_cast<uint8_t>(d1), static_cast<uint8_t>(d1 >> 8),
                                       static_cast<uint8_t>(d1 >> 16)});
    std::vector<uint8_t> bigOut = big;
    bigOut.insert(bigOut.end(), big.begin(), big.begin() + 4);
    cases.push_back({"three distance bytes", Block(70004, E, bigStream), bigOut});
    // A long overlapping copy with a period of 5 (the doubling moves).
    std::vector<uint8_t> periodOut = {1, 2, 3, 4, 5};
    for (int k = 0; k < 8000; k++) periodOut.push_back(periodOut[k]);
    uint32_t x = (8000 - 4) >> 5, low = (8000 - 4) & 31;
    // The code (low << 3) | 4 lies above E, so it is written one higher.
    cases.push_back({"overlap period 5", Block(8005, E, {1, 2, 3, 4, 5, E, static_cast<uint8_t>(((low << 3) | 4) + 1),
                                                        static_cast<uint8_t>(x), 4}),
                     periodOut});
    for (const Case& c : cases) {
        std::vector<uint8_t> out;
        ASSERT_EQ(Decode(c.block, &out), 0) << c.what;
        EXPECT_EQ(out, c.expected) << c.what;
        std::vector<uint8_t> viaPlain(c.expected.size());
        EXPECT_EQ(DecompressBlock(c.block.data(), viaPlain.data()), c.expected.size()) << c.what;
        EXPECT_EQ(viaPlain, c.expected) << c.what;
    }
}

TEST(DecompressBlock, DamagedBlocksAreReported) {
    const uint8_t E = 0x40;
    struct Case {
        const char* what;
        std::vector<uint8_t> block;
    };
    std::vector<Case> cases = {
        {"stream ends after escape", Block(1, E, {1, E})},
        {"stream ends before extra byte", Block(40, E, {1, E, 4})},
        {"stream ends inside distance", Block(40, E, {1, E, 1, 0})},
        {"distance before the start", Block(10, E, {1, E, (2 << 3), 1})},
        {"distance form 3", Block(10, E, {1, E, 3})},
        {"output beyond originalSize", Block(5, E, {1, E, (6 << 3), 0})},
        {"literals beyond originalSize", Block(2, E, {1, 2, 3})},
        {"output short of originalSize", Block(9, E, {1, 2, 3})},
        {"escaped escape beyond originalSize", Block(1, E, {1, E, E})},
        {"match with no output before it", Block(5, E, {E, 0x08, 0})},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out;
        EXPECT_EQ(Decode(c.block, &out), -1) << c.what;
        std::vector<uint8_t> room(DecompressBlock(c.block.data(), nullptr) + 64);
        EXPECT_EQ(DecompressBlock(c.block.data(), room.data()), DecompressBlockDamaged) << c.what;
    }
    // The header's sizes must agree with the buffers.
    std::vector<uint8_t> good = Block(3, E, {1, 2, 3});
    std::vector<uint8_t> out(3);
    EXPECT_EQ(DecompressBlockChecked(good.data(), good.size() - 1, out.data(), 3), -1);
    EXPECT_EQ(DecompressBlockChecked(good.data(), good.size(), out.data(), 2), -1);
    EXPECT_EQ(DecompressBlockChecked(good.data(), 8, out.data(), 3), -1);
    std::vector<uint8_t> tiny = Block(0, E, {});
    tiny[4] = 5;  // blockSize 5, below the header
    EXPECT_EQ(DecompressBlock(tiny.data(), out.data()), DecompressBlockDamaged);
}

}  // namespace
