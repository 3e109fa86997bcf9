/*
 * Implements the ranking file format independently with OpenSSL and zlib. MakeRankingFile copies
 * the table as 352 raw bytes. It writes each 32-byte row's CRC-32 of its first 28 bytes into the
 * row's last four bytes, low byte first. It stores the SHA-256 of bytes 0..319 in bytes 320..351,
 * then enciphers everything with AES-256-ECB. ReadRankingFile only deciphers, so callers can see
 * the seals exactly as the file holds them.
 */
#include "ranking_image.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <cstring>

#include "build_settings.h"

namespace {

Bytes Cipher(const Bytes& in, const uint8_t* key, bool encrypt) {
    // Room for one extra block that OpenSSL may write. With padding off, the input must be whole
    // 16-byte blocks: 352 bytes is 22 blocks.
    Bytes out(in.size() + 16);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(ctx, EVP_aes_256_ecb(), nullptr, key, nullptr, encrypt ? 1 : 0);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    int n = 0, m = 0;
    EVP_CipherUpdate(ctx, out.data(), &n, in.data(), static_cast<int>(in.size()));
    EVP_CipherFinal_ex(ctx, out.data() + n, &m);
    EVP_CIPHER_CTX_free(ctx);
    out.resize(n + m);
    return out;
}

}  // namespace

const uint8_t* BuildRankingKey() {
    static const uint8_t key[] = {VANTREL_RANKING_KEY_BYTES};
    // AES-256 needs exactly a 32-byte key; the build fails otherwise.
    static_assert(sizeof key == 32);
    return key;
}

RankingTable DefaultRankingRows() {
    RankingTable t;
    // Zeroing the whole struct fixes dates, seals and any padding bytes, so byte-wise comparisons
    // of tables are repeatable.
    memset(&t, 0, sizeof t);
    for (int i = 0; i < 10; i++) {
        t.entries[i].score = 1000 - 100 * i;
        memset(t.entries[i].name, 255, 15);
        // Row i's name is four bytes of 62 + i followed by eleven 255s. For example, row 0 is 62,
        // 62, 62, 62, then 255s, with a score of 1000.
        memset(t.entries[i].name, 62 + i, 4);
    }
    return t;
}

Bytes MakeRankingFile(const RankingTable& rows, const uint8_t* key) {
    Bytes plain(352);
    memcpy(plain.data(), &rows, 352);
    for (int i = 0; i < 10; i++) {
        uint32_t crc = static_cast<uint32_t>(crc32(0, plain.data() + 32 * i, 28));
        // A CRC of 0x11223344 is stored as the bytes 44 33 22 11.
        for (int k = 0; k < 4; k++) plain[32 * i + 28 + k] = static_cast<uint8_t>(crc >> (8 * k));
    }
    unsigned int len = 0;
    // The digest covers all ten rows including their freshly written CRCs, so it has to come after
    // the loop.
    EVP_Digest(plain.data(), 320, plain.data() + 320, &len, EVP_sha256(), nullptr);
    return Cipher(plain, key, true);
}

RankingTable ReadRankingFile(const Bytes& file, const uint8_t* key) {
    Bytes plain = Cipher(file, key, false);
    RankingTable t;
    memcpy(&t, plain.data(), sizeof t);
    return t;
}

// Compares every byte, seals included.
bool SameTable(const RankingTable& a, const RankingTable& b) { return memcmp(&a, &b, sizeof a) == 0; }

bool SameRows(const RankingTable& a, const RankingTable& b) {
    for (int i = 0; i < 10; i++) {
        // Only the first 28 bytes of each row, which is the span its CRC covers.
        if (memcmp(&a.entries[i], &b.entries[i], 28) != 0) return false;
    }
    return true;
}
