// The ranking store: the ten best normal games in ranking.dat, enciphered with
// AES-256 and sealed with a CRC-32 per row and a SHA-256 over the rows.
//
// RankingData is the byte image of the file (before enciphering): 32-byte rows,
// integers little-endian, then the digest. After LoadRanking it is always a
// plain, sealed table ordered by score, best first, either the file's or the
// default ranking. Its fields come from a file anyone holding a build's key can
// forge: the store checks only the seals and the order, so whoever shows a
// field must bound it (see ranking_text.h for the numbers).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

constexpr int RankingRowCount = 10;
constexpr int RankingNameLength = 15;
constexpr uint8_t RankingEmptyNameCode = 255;  // a name position without a character
constexpr int RankingRowSealedBytes = 28;     // the bytes of a row its crc covers
constexpr int RankingDigestSize = 32;
constexpr int RankingFileSize = 352;

struct RankingEntry {
    int32_t score;
    int32_t year;     // in full; 0 in the default rows
    uint8_t month;
    uint8_t day;
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
    uint8_t name[RankingNameLength];  // name codes, RankingEmptyNameCode after the last character
    uint32_t crc;                     // CRC-32 of bytes 0-27 of the row
};

struct RankingTable {
    RankingEntry entries[RankingRowCount];  // best first
    uint8_t digest[RankingDigestSize];      // SHA-256 of the ten rows, crc fields included
};

// The file is this record's bytes; the game only runs on little-endian machines.
static_assert(std::endian::native == std::endian::little, "ranking.dat holds little-endian rows");
static_assert(sizeof(RankingEntry) == 32 && offsetof(RankingEntry, name) == 13 &&
              offsetof(RankingEntry, crc) == 28, "a ranking row is 32 bytes without padding");
static_assert(sizeof(RankingTable) == RankingFileSize && offsetof(RankingTable, digest) == 320,
              "the ranking table is the 352-byte file image");

extern RankingTable RankingData;

// The files beside the program: the ranking, the new ranking while it is being
// written, and the copy of a file that was replaced because it was damaged or
// could not be read.
extern const char RankingFileName[];
extern const char RankingTempFileName[];
extern const char RankingBackupFileName[];

// Reads ranking.dat into RankingData and validates it. A missing file is
// replaced by the valid new ranking a save cut short left in ranking.dat.tmp,
// or else by the default ranking (written to disk); a damaged one too, after
// it has been kept as ranking.dat.bak (ranking.dat.bak.1 to .9 while that name
// holds a read-only file); a read-only damaged file stays, and the failed
// rewrite is reported before the damage. A file that exists but cannot be read is
// left as it is, RankingData gets the default ranking, and the next save keeps
// the old file as ranking.dat.bak before it replaces it. Shows the store's
// messages. Afterwards RankingData is plain, sealed and ordered.
void LoadRanking();
// Seals RankingData and writes it enciphered to ranking.dat through a new file
// that replaces the old one in one rename, so the old file survives any failure.
// Leaves RankingData plain and sealed. On failure shows the write-failure
// message and gives false.
bool SaveRanking();
// Puts the default ranking into RankingData and saves it; false when the save failed.
bool ResetRanking();

void SealRankingTable();
bool VerifyRankingTable();
void EncryptRankingTable();
void DecryptRankingTable();
