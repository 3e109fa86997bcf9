// The block cipher against the FIPS-197 examples and against OpenSSL.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "store/aes.h"

namespace {

// Reads each pair of hex digits as one byte, left to right; an odd last digit is dropped, so "0a1"
// gives {0x0a}, and a non-hex pair throws std::invalid_argument from std::stoi.
std::vector<uint8_t> Hex(const std::string& text) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        out.push_back(static_cast<uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    }
    return out;
}

// One known-answer case: keyType selects the key length, and key and cipherText are hex text
// turned into bytes by Hex.
struct AesExample {
    uint32_t keyType;
    const char* key;
    const char* cipherText;
};

// FIPS-197 Appendix C: plaintext 00112233...ff, key 000102... of each length.
const char* const ExamplePlainText = "00112233445566778899aabbccddeeff";
// Each entry has a key of a different length, all encrypting the same ExamplePlainText, so only
// the key length changes between cases.
const AesExample Examples[] = {
    {AesKeyType128, "009e604a6e419cd6a010ed980eea3d8a", "691f40f880bf48bf793a4bd923d220f5"},
    {AesKeyType192, "00409c63d0243109bd5b24f2db8e7218a2f4230f377e400e", "dd27950c3f53647dd30b3af6b202a354"},
    {AesKeyType256, "000819304d06603ce44daf5fc05ed62e689b1ee62bc7f7831c7e8cec6557a7c0",
     "8ea2b7ca516745bfeafc49904b496089"},
};

// Each case is checked once with separate input and output buffers and once in place, in both
// directions.
TEST(AesBlock, ReproducesTheStandardsExamplesInBothDirections) {
    for (const AesExample& e : Examples) {
        SCOPED_TRACE(e.keyType);
        std::vector<uint8_t> key = Hex(e.key), plain = Hex(ExamplePlainText), expected = Hex(e.cipherText);
        uint8_t out[16];
        AesEncryptBlock(out, plain.data(), key.data(), e.keyType);
        EXPECT_EQ(0, memcmp(out, expected.data(), 16));
        AesDecryptBlock(out, expected.data(), key.data(), e.keyType);
        EXPECT_EQ(0, memcmp(out, plain.data(), 16));

        // In place, as the store calls it.
        uint8_t block[16];
        memcpy(block, plain.data(), 16);
        // The same pointer is both source and destination, so the cipher must finish reading its
        // input before it writes any output.
        AesEncryptBlock(block, block, key.data(), e.keyType);
        EXPECT_EQ(0, memcmp(block, expected.data(), 16));
        AesDecryptBlock(block, block, key.data(), e.keyType);
        EXPECT_EQ(0, memcmp(block, plain.data(), 16));
    }
}

// The last word of each FIPS-197 Appendix A key schedule.
TEST(AesBlock, ExpandsKeysAsTheStandardsExamples) {
    // nk is the key length in 32-bit words; words is the schedule length, 4 * (nk + 7), so 4 gives
    // 44, 6 gives 52 and 8 gives 60.
    struct Case {
        int nk;
        const char* key;
        int words;
        const char* lastWord;
    } cases[] = {
        {4, "2b7e151628aed2a6abf7158809cf4f3c", 44, "b6630ca6"},
        {6, "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b", 52, "01002202"},
        {8, "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4", 60, "706c631e"},
    };
    for (const Case& c : cases) {
        // The buffer starts zeroed so the loop below can tell written bytes from untouched ones;
        // ExpandKey works in place, extending the key copied into its first nk words.
        uint8_t expanded[4 * AesMaxExpandedKeyWords] = {};
        std::vector<uint8_t> key = Hex(c.key);
        memcpy(expanded, key.data(), key.size());
        ExpandKey(expanded, c.nk);
        // The last word starts at byte 4 * (words - 1), which is 172 for nk 4.
        EXPECT_EQ(0, memcmp(expanded + 4 * (c.words - 1), Hex(c.lastWord).data(), 4)) << c.nk;
        // Nothing beyond the schedule's length.
        for (int i = 4 * c.words; i < 4 * AesMaxExpandedKeyWords; i++) EXPECT_EQ(0, expanded[i]) << c.nk;
    }
    // Any other Nk adds no words, and touches nothing before or after the
    // buffer either (a negative one included).
    for (int nk : {5, 0, -1, -4, -8, 7, 9, 60}) {
        // Three schedule-sized buffers in a row: only the middle one is passed, and the outer two
        // catch any write before or after it.
        uint8_t room[3 * 4 * AesMaxExpandedKeyWords];
        // Every byte is set to 0x5a, so any byte that is no longer 0x5a shows a write.
        memset(room, 0x5a, sizeof room);
        ExpandKey(room + 4 * AesMaxExpandedKeyWords, nk);
        for (uint8_t b : room) ASSERT_EQ(0x5a, b) << nk;
    }
}

TEST(AesBlock, MultipliesInTheField) {
    // FIPS-197 section 4.2's examples, and x times a value with the top bit set.
    EXPECT_EQ(0xc1, GfMultiply(0x57, 0x83));
    EXPECT_EQ(0xfe, GfMultiply(0x57, 0x13));
    // 0x80 times x overflows the byte and is reduced by 0x1b.
    EXPECT_EQ(0x1b, GfMultiply(0x80, 0x02));
    EXPECT_EQ(0, GfMultiply(0, 0xff));
    // The product is 1, so 0x53 and 0xca are each other's inverse.
    EXPECT_EQ(0x01, GfMultiply(0x53, 0xca));  // inverses
}

TEST(AesBlock, UnknownKeyTypesLeaveTheOutputAlone) {
    uint8_t key[32] = {1, 2, 3};
    uint8_t in[16] = {9, 8, 7};
    // None of these is one of the key types 0 to 2: large values, a value with the top bit set,
    // and -1 cast to unsigned.
    for (uint32_t keyType : {3u, 4u, 255u, 0x80000000u, static_cast<uint32_t>(-1)}) {
        uint8_t out[16];
        // The 0xa5 fill shows whether either call wrote anything.
        memset(out, 0xa5, sizeof out);
        AesEncryptBlock(out, in, key, keyType);
        for (uint8_t b : out) EXPECT_EQ(0xa5, b) << keyType;
        AesDecryptBlock(out, in, key, keyType);
        for (uint8_t b : out) EXPECT_EQ(0xa5, b) << keyType;
    }
}

TEST(AesBlock, AgreesWithOpenSslOnRandomBlocksAndKeys) {
    const EVP_CIPHER* ciphers[] = {EVP_aes_128_ecb(), EVP_aes_192_ecb(), EVP_aes_256_ecb()};
    // A fixed seed makes every run draw the same keys and blocks.
    std::mt19937 rng(4);
    for (uint32_t keyType = 0; keyType < 3; keyType++) {
        for (int round = 0; round < 200; round++) {
            // key has room for the longest key, and shorter key types read only its first bytes;
            // theirs has room for a whole extra block, the most EVP_EncryptUpdate may write.
            uint8_t key[32], in[16], ours[16], theirs[32], back[16];
            for (uint8_t& b : key) b = static_cast<uint8_t>(rng());
            for (uint8_t& b : in) b = static_cast<uint8_t>(rng());
            AesEncryptBlock(ours, in, key, keyType);
            EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
            EVP_EncryptInit_ex(ctx, ciphers[keyType], nullptr, key, nullptr);
            // With padding off, 16 input bytes give exactly one output block and no padding block.
            EVP_CIPHER_CTX_set_padding(ctx, 0);
            int n = 0;
            EVP_EncryptUpdate(ctx, theirs, &n, in, 16);
            EVP_CIPHER_CTX_free(ctx);
            ASSERT_EQ(16, n);
            ASSERT_EQ(0, memcmp(ours, theirs, 16)) << keyType << " " << round;
            // Decrypting our own ciphertext must give back the random input.
            AesDecryptBlock(back, ours, key, keyType);
            ASSERT_EQ(0, memcmp(back, in, 16)) << keyType << " " << round;
        }
    }
}

}  // namespace
