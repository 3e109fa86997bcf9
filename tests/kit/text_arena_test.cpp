// The fixed arena FreeType takes its memory from: blocks that do not overlap
// and keep their contents, reuse of freed blocks, growth in place and by
// moving, and a clean null (never a crash or a write outside) when it is full.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "kit/text_arena.h"

namespace {

using kitdraw::ArenaAlloc;
using kitdraw::ArenaFree;
using kitdraw::ArenaInit;
using kitdraw::ArenaOwns;
using kitdraw::ArenaRealloc;
using kitdraw::FixedArena;

// An arena of the given size inside a larger buffer whose edges are guarded:
// a write outside the arena's memory shows as a changed guard byte.
class ArenaTest : public ::testing::Test {
protected:
    static constexpr size_t Guard = 64;
    static constexpr uint8_t GuardByte = 0xA5;

    void Make(size_t size) {
        memory_.assign(size + 2 * Guard + 16, GuardByte);
        uintptr_t at = reinterpret_cast<uintptr_t>(memory_.data()) + Guard;
        at = (at + 15) & ~uintptr_t(15);
        start_ = reinterpret_cast<unsigned char*>(at);
        size_ = size;
        ArenaInit(&arena_, start_, size);
    }
    bool GuardsIntact() const {
        for (const unsigned char* p = memory_.data(); p < start_; ++p)
            if (*p != GuardByte) return false;
        for (const unsigned char* p = start_ + size_; p < memory_.data() + memory_.size(); ++p)
            if (*p != GuardByte) return false;
        return true;
    }

    std::vector<unsigned char> memory_;
    unsigned char* start_ = nullptr;
    size_t size_ = 0;
    FixedArena arena_{};
};

TEST_F(ArenaTest, BlocksAreAlignedSeparateAndReused) {
    Make(64 * 1024);
    const size_t sizes[] = {1, 15, 16, 17, 100, 1000, 4096, 5000};
    std::vector<unsigned char*> blocks;
    for (size_t size : sizes) {
        auto* p = static_cast<unsigned char*>(ArenaAlloc(&arena_, size));
        ASSERT_NE(p, nullptr) << size;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u) << size;
        EXPECT_TRUE(ArenaOwns(&arena_, p));
        std::memset(p, int(size & 0xFF), size);
        blocks.push_back(p);
    }
    // Writing each block whole changed no other block.
    for (size_t i = 0; i < blocks.size(); ++i)
        for (size_t k = 0; k < sizes[i]; ++k) ASSERT_EQ(blocks[i][k], uint8_t(sizes[i] & 0xFF)) << sizes[i];
    EXPECT_TRUE(GuardsIntact());

    // A freed block is what the next request of its size gets; the live
    // count follows, the peak stays.
    const size_t liveBefore = arena_.live;
    ArenaFree(&arena_, blocks[4]);
    EXPECT_LT(arena_.live, liveBefore);
    EXPECT_EQ(ArenaAlloc(&arena_, 90), blocks[4]);
    EXPECT_EQ(arena_.live, liveBefore);
    EXPECT_EQ(arena_.peak, liveBefore);

    // Null, a pointer from elsewhere and a second free are all ignored.
    int outside = 0;
    ArenaFree(&arena_, nullptr);
    ArenaFree(&arena_, &outside);
    EXPECT_FALSE(ArenaOwns(&arena_, &outside));
    ArenaFree(&arena_, blocks[1]);
    const size_t liveAfterFree = arena_.live;
    ArenaFree(&arena_, blocks[1]);
    EXPECT_EQ(arena_.live, liveAfterFree);
    // ... so one freed block is handed out once, not twice.
    void* again = ArenaAlloc(&arena_, 15);
    void* next = ArenaAlloc(&arena_, 15);
    EXPECT_EQ(again, blocks[1]);
    EXPECT_NE(next, again);
    EXPECT_EQ(arena_.failures, 0);
}

TEST_F(ArenaTest, AFullArenaAnswersNullAndRecoversWhenBlocksAreFreed) {
    Make(4096);
    std::vector<void*> blocks;
    while (void* p = ArenaAlloc(&arena_, 100)) blocks.push_back(p);
    EXPECT_EQ(blocks.size(), 4096u / 128);  // 100 bytes and a header fit a 128-byte block
    EXPECT_EQ(arena_.failures, 1);
    EXPECT_EQ(ArenaAlloc(&arena_, 1 << 20), nullptr);       // larger than the arena
    EXPECT_EQ(ArenaAlloc(&arena_, SIZE_MAX), nullptr);      // no overflow on the way
    EXPECT_EQ(ArenaAlloc(&arena_, SIZE_MAX / 2), nullptr);
    EXPECT_EQ(arena_.failures, 4);
    EXPECT_TRUE(GuardsIntact());

    ArenaFree(&arena_, blocks[7]);
    EXPECT_EQ(ArenaAlloc(&arena_, 100), blocks[7]);
    EXPECT_EQ(ArenaAlloc(&arena_, 100), nullptr);
}

TEST_F(ArenaTest, LargeFreedBlocksAreSplitForSmallerRequests) {
    Make(8192);
    void* whole = ArenaAlloc(&arena_, 8192 - 16);  // the whole arena in one block
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(ArenaAlloc(&arena_, 10), nullptr);
    ArenaFree(&arena_, whole);
    // 8192 bytes make 256 blocks of 32 once split; every one is handed out.
    std::vector<unsigned char*> small;
    while (auto* p = static_cast<unsigned char*>(ArenaAlloc(&arena_, 16))) small.push_back(p);
    EXPECT_EQ(small.size(), 256u);
    for (size_t i = 0; i < small.size(); ++i) std::memset(small[i], int(i), 16);
    for (size_t i = 0; i < small.size(); ++i)
        for (int k = 0; k < 16; ++k) ASSERT_EQ(small[i][k], uint8_t(i));
    EXPECT_TRUE(GuardsIntact());
}

TEST_F(ArenaTest, ReallocKeepsContentsAndTheOldBlockOnFailure) {
    Make(4096);
    EXPECT_NE(ArenaRealloc(&arena_, nullptr, 10), nullptr);  // like an allocation

    auto* p = static_cast<unsigned char*>(ArenaAlloc(&arena_, 20));
    for (int i = 0; i < 20; ++i) p[i] = uint8_t(i + 1);
    // Within its block it stays where it is.
    EXPECT_EQ(ArenaRealloc(&arena_, p, 40), p);
    EXPECT_EQ(ArenaRealloc(&arena_, p, 8), p);
    // Beyond, it moves with its contents.
    auto* q = static_cast<unsigned char*>(ArenaRealloc(&arena_, p, 1000));
    ASSERT_NE(q, nullptr);
    EXPECT_NE(q, p);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(q[i], uint8_t(i + 1));
    // Too large: null, and the block is still there with its contents.
    EXPECT_EQ(ArenaRealloc(&arena_, q, 4000), nullptr);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(q[i], uint8_t(i + 1));
    ArenaFree(&arena_, q);
    EXPECT_TRUE(GuardsIntact());
    int outside = 0;
    EXPECT_EQ(ArenaRealloc(&arena_, &outside, 8), nullptr);
}

// A long random run of allocations, frees and reallocs of FreeType-like sizes,
// each block filled with its own pattern: no block ever changes under another's
// writes, nothing is written outside, and the arena reports what it holds.
TEST_F(ArenaTest, RandomUseKeepsEveryBlockIntact) {
    Make(256 * 1024);
    struct Held {
        unsigned char* p;
        size_t size;
        uint8_t fill;
    };
    std::vector<Held> held;
    std::mt19937 random(12345);
    auto check = [](const Held& h) {
        for (size_t k = 0; k < h.size; ++k)
            if (h.p[k] != h.fill) return false;
        return true;
    };
    long nulls = 0;
    for (int step = 0; step < 20000; ++step) {
        const unsigned action = random() % 10;
        if (action < 5 || held.empty()) {
            size_t size = random() % 4 == 0 ? random() % 20000 + 1 : random() % 600 + 1;
            auto* p = static_cast<unsigned char*>(ArenaAlloc(&arena_, size));
            if (p == nullptr) {
                ++nulls;
                continue;
            }
            Held h{p, size, uint8_t(step)};
            std::memset(p, h.fill, size);
            held.push_back(h);
        } else if (action < 8) {
            size_t i = random() % held.size();
            ASSERT_TRUE(check(held[i])) << "step " << step;
            ArenaFree(&arena_, held[i].p);
            held[i] = held.back();
            held.pop_back();
        } else {
            Held& h = held[random() % held.size()];
            ASSERT_TRUE(check(h)) << "step " << step;
            size_t size = random() % 3000 + 1;
            auto* p = static_cast<unsigned char*>(ArenaRealloc(&arena_, h.p, size));
            if (p == nullptr) {
                ++nulls;
                ASSERT_TRUE(check(h));
                continue;
            }
            h.p = p;
            h.size = size;
            h.fill = uint8_t(step);
            std::memset(p, h.fill, size);
        }
    }
    for (const Held& h : held) ASSERT_TRUE(check(h));
    EXPECT_GT(nulls, 0);  // the run filled the arena
    EXPECT_EQ(arena_.failures, nulls);
    EXPECT_TRUE(GuardsIntact());
    // Everything given back: nothing is live, and the whole run fits again.
    for (const Held& h : held) ArenaFree(&arena_, h.p);
    EXPECT_EQ(arena_.live, 0u);
    EXPECT_LE(arena_.peak, size_);
}

}  // namespace
