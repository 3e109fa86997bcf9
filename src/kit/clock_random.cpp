// RandomUpTo: our own PCG32 generator with an unbiased bounded draw, seeded
// from the system's entropy unless the program seeds it; tests may take over
// the answers with KitSetRandomSource.
#include <sys/random.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>

#include "kit/kit.h"
#include "kit/kit_headless.h"

namespace {
uint64_t State = 0;
uint64_t Increment = 0;
int Seeded = 0;
KitRandomSource Source = nullptr;
void* SourceContext = nullptr;

uint32_t Next() {
    uint64_t old = State;
    State = old * 6364136223846793005ull + Increment;
    uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

void SeedFull(uint64_t seed, uint64_t stream) {
    State = 0;
    Increment = (stream << 1u) | 1u;
    Next();
    State += seed;
    Next();
    Seeded = 1;
}

void SeedFromSystem() {
    uint64_t words[2] = {0, 0};
    if (getrandom(words, sizeof words, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof words)) {
        timespec ts;
        clock_gettime(CLOCK_REALTIME, &ts);
        words[0] = static_cast<uint64_t>(ts.tv_sec) * 1000000007ull ^ static_cast<uint64_t>(ts.tv_nsec);
        words[1] = static_cast<uint64_t>(getpid());
    }
    SeedFull(words[0], words[1]);
}
}  // namespace

void SeedRandom(uint32_t seed) { SeedFull(seed, 0x5851F42D4C957F2Dull); }

void KitSetRandomSource(KitRandomSource source, void* context) {
    Source = source;
    SourceContext = context;
}

int RandomUpTo(int max) {
    if (Source != nullptr) return Source(max, SourceContext);
    if (max <= 0) return 0;
    if (!Seeded) SeedFromSystem();
    uint32_t range = static_cast<uint32_t>(max) + 1u;
    // Draws below 2^32 mod range would make the low results more likely;
    // they are thrown away and drawn again.
    uint32_t threshold = (0u - range) % range;
    for (;;) {
        uint32_t r = Next();
        if (r >= threshold) return static_cast<int>(r % range);
    }
}
