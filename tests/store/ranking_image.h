// Ranking files made and read with OpenSSL and zlib, not with the store's own
// cipher and seals, so the store's files can be checked byte for byte.
#pragma once

#include <cstdint>

#include "memory_files.h"
#include "store/ranking.h"

// The build's ranking key.
const uint8_t* BuildRankingKey();

// The default ranking as the game defines it: rows 1000, 900, ... 100, names of
// four times the codes 62 to 71, dates 0; crc and digest left 0.
RankingTable DefaultRankingRows();

// Seals the rows (zlib CRC-32, OpenSSL SHA-256) and enciphers the table with
// AES-256 in ECB mode under the key.
Bytes MakeRankingFile(const RankingTable& rows, const uint8_t* key);
// Deciphers a 352-byte file; the seals are left as they stand.
RankingTable ReadRankingFile(const Bytes& file, const uint8_t* key);

bool SameTable(const RankingTable& a, const RankingTable& b);
// Only the rows' content, crc fields ignored (the digest as well).
bool SameRows(const RankingTable& a, const RankingTable& b);
