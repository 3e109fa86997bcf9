// CRC-32 against zlib and SHA-256 against FIPS 180-4's examples and OpenSSL.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "store/crc32.h"
#include "store/sha256.h"

namespace {

// Writes two lowercase digits per byte, high nibble first.
std::string HexOf(const uint8_t* p, int n) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (int i = 0; i < n; i++) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

std::string OurSha256(const std::vector<uint8_t>& m) {
    uint8_t out[32];
    // Sha256 takes a 32-bit length, so the vector size is narrowed.
    Sha256(out, m.data(), static_cast<uint32_t>(m.size()));
    return HexOf(out, 32);
}

std::string OpenSslSha256(const std::vector<uint8_t>& m) {
    uint8_t out[32];
    unsigned int n = 0;
    EVP_Digest(m.data(), m.size(), out, &n, EVP_sha256(), nullptr);
    return HexOf(out, 32);
}

std::vector<uint8_t> Text(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

TEST(Crc32, FillsItsTableOnTheFirstCallWhateverTheLength) {
    // Clearing both the flag and the table forces the table to be rebuilt, so a stale table cannot
    // pass.
    CrcTableReady = false;
    memset(CrcTable, 0, sizeof CrcTable);
    // Even a zero-length call must build the table; entries 1 and 255 are then checked against the
    // standard CRC-32 table.
    EXPECT_EQ(0u, Crc32(nullptr, 0));
    EXPECT_TRUE(CrcTableReady);
    EXPECT_EQ(0x77073096u, CrcTable[1]);
    EXPECT_EQ(0x2D02EF8Du, CrcTable[255]);
    // Negative lengths give 0, the same as an empty input.
    EXPECT_EQ(0u, Crc32(nullptr, -1));
    EXPECT_EQ(0u, Crc32(nullptr, INT32_MIN));
}

TEST(Crc32, AgreesWithZlib) {
    const uint8_t check[] = "123456789";
    // 0xCBF43926 is the standard CRC-32 check value for "123456789".
    EXPECT_EQ(0xCBF43926u, Crc32(check, 9));
    // A fixed seed makes the 500 random lengths (1..3000) and contents repeat on every run.
    std::mt19937 rng(32);
    for (int round = 0; round < 500; round++) {
        std::vector<uint8_t> data(rng() % 3000 + 1);
        for (uint8_t& b : data) b = static_cast<uint8_t>(rng());
        ASSERT_EQ(static_cast<uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size()))),
                  Crc32(data.data(), static_cast<int32_t>(data.size())))
            << data.size();
    }
}

// Covers each of the 28 bytes that a ranking row's CRC seals, trying all 255 nonzero values one
// byte at a time: 7140 cases.
TEST(Crc32, ChangesWithEveryByteOfARow) {
    uint8_t row[28] = {};
    uint32_t base = Crc32(row, 28);
    for (int i = 0; i < 28; i++) {
        for (int v = 1; v < 256; v++) {
            row[i] = static_cast<uint8_t>(v);
            ASSERT_NE(base, Crc32(row, 28)) << i << " " << v;
        }
        row[i] = 0;
    }
}

// The cases are the empty message, one block, a 56-byte message whose padding spills into a second
// block, and a million 'a's across many blocks.
TEST(Sha256, GivesTheStandardsExamples) {
    struct Case {
        std::string message;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.digest, OurSha256(Text(c.message))) << c.message.size();
    }
}

TEST(Sha256, AgreesWithOpenSslAcrossThePaddingBoundaries) {
    std::mt19937 rng(256);
    std::vector<uint32_t> lengths;
    // Lengths 0..200 pass through every length mod 64. That includes 55 and 56, where the length
    // field stops fitting in the last block.
    for (uint32_t n = 0; n <= 200; n++) lengths.push_back(n);  // every tail length, one to three blocks
    // 320 and its neighbours match the span the ranking digest covers; the others cross larger
    // block and page sizes.
    for (uint32_t n : {320u, 319u, 321u, 1000u, 4095u, 4096u, 65536u}) lengths.push_back(n);
    for (int i = 0; i < 100; i++) lengths.push_back(rng() % 20000);
    for (uint32_t n : lengths) {
        std::vector<uint8_t> m(n);
        for (uint8_t& b : m) b = static_cast<uint8_t>(rng());
        ASSERT_EQ(OpenSslSha256(m), OurSha256(m)) << n;
    }
}

}  // namespace
