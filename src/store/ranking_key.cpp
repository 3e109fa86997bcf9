#include "store/ranking_key.h"

#include "build_settings.h"

namespace {

// Copies one half of the build's key. The bytes stay in a function-local table
// so that no module-level variable names the key.
void CopyKeyHalf(uint8_t* buffer, int half) {
    static const uint8_t keyBytes[] = {VANTREL_RANKING_KEY_BYTES};
    static_assert(sizeof keyBytes == RankingKeySize, "the ranking key must be 32 bytes");
    for (int i = 0; i < RankingKeySize / 2; i++) {
        buffer[i] = keyBytes[half * (RankingKeySize / 2) + i];
    }
}

}  // namespace

void SetRankingKeyFirstHalf(uint8_t* buffer) { CopyKeyHalf(buffer, 0); }

void SetRankingKeySecondHalf(uint8_t* buffer) { CopyKeyHalf(buffer, 1); }
