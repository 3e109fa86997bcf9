// The AES-256 key of ranking.dat, a build setting (VANTREL_RANKING_KEY). It is
// put together only in the local buffer of one cipher pass and wiped after it.
#pragma once

#include <cstdint>

constexpr int RankingKeySize = 32;

// Each writes 16 bytes: bytes 0-15 of the key, or bytes 16-31.
void SetRankingKeyFirstHalf(uint8_t* buffer);
void SetRankingKeySecondHalf(uint8_t* buffer);
