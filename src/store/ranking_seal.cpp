// Sealing, checking and enciphering the ranking table in RankingData.
#include <cstring>

#include "store/aes.h"
#include "store/crc32.h"
#include "store/ranking.h"
#include "store/ranking_key.h"
#include "store/sha256.h"
#include "store/wipe.h"

namespace {

const uint8_t* RowBytes(const RankingEntry& entry) { return reinterpret_cast<const uint8_t*>(&entry); }

uint8_t* TableBytes() { return reinterpret_cast<uint8_t*>(&RankingData); }

constexpr uint32_t RowsSize = RankingRowCount * sizeof(RankingEntry);

enum class CipherDirection { Encrypt, Decrypt };

// One ECB pass over the 22 blocks, each in place. The key is put together for
// this pass only and wiped before returning.
void CipherPass(CipherDirection direction) {
    uint8_t key[RankingKeySize];
    SetRankingKeyFirstHalf(key);
    SetRankingKeySecondHalf(key + RankingKeySize / 2);
    uint8_t* image = TableBytes();
    for (int offset = 0; offset < RankingFileSize; offset += AesBlockSize) {
        if (direction == CipherDirection::Encrypt) {
            AesEncryptBlock(image + offset, image + offset, key, AesKeyType256);
        } else {
            AesDecryptBlock(image + offset, image + offset, key, AesKeyType256);
        }
    }
    WipeBytes(key, sizeof key);
}

}  // namespace

void SealRankingTable() {
    // The rows first: the digest covers their crc fields.
    for (RankingEntry& entry : RankingData.entries) {
        entry.crc = Crc32(RowBytes(entry), RankingRowSealedBytes);
    }
    Sha256(RankingData.digest, TableBytes(), RowsSize);
}

bool VerifyRankingTable() {
    for (const RankingEntry& entry : RankingData.entries) {
        if (Crc32(RowBytes(entry), RankingRowSealedBytes) != entry.crc) {
            return false;
        }
    }
    uint8_t digest[RankingDigestSize];
    Sha256(digest, TableBytes(), RowsSize);
    return memcmp(digest, RankingData.digest, RankingDigestSize) == 0;
}

void EncryptRankingTable() { CipherPass(CipherDirection::Encrypt); }

void DecryptRankingTable() { CipherPass(CipherDirection::Decrypt); }
