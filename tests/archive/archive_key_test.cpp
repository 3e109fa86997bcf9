// The key text, the key derivation with its examples, the fallback key, the
// unscrambling by absolute offset, and reads that check what they got.
#include <gtest/gtest.h>

#include <cstring>

#include "archive/archive_key.h"
#include "archive/archive_settings.h"
#include "archive_fixture.h"

namespace {

// The per-position transform written out from its table, for comparison.
std::vector<uint8_t> Transform(const std::vector<uint8_t>& raw) {
    auto swap = [](uint8_t b) { return static_cast<uint8_t>((b << 4) | (b >> 4)); };
    auto rol = [](uint8_t b, int n) { return static_cast<uint8_t>((b << n) | (b >> (8 - n))); };
    std::vector<uint8_t> k = raw;
    k[0] = ~k[0];
    k[1] = swap(k[1]);
    k[2] ^= KeyXorByte2;
    k[3] = ~swap(k[3]);
    k[4] = ~k[4];
    k[5] ^= KeyXorByte5;
    k[6] = ~k[6];
    k[7] = ~rol(k[7], KeyRotateLeft7);
    k[8] = rol(k[8], 8 - KeyRotateRight8);  // right by n is left by 8 - n
    k[9] ^= KeyXorByte9;
    k[10] = swap(k[10]) ^ KeyXorByte10;
    k[11] ^= KeyXorByte11;
    return k;
}

std::vector<uint8_t> Derive(const char* text) {
    std::vector<uint8_t> key(12);
    DeriveArchiveKey(text, key.data());
    return key;
}

std::vector<uint8_t> Raw(const char* twelve) { return std::vector<uint8_t>(twelve, twelve + 12); }

TEST(ArchiveKey, DerivationExamples) {
    // The values pin the build settings in archive_settings.h (README).
    EXPECT_EQ(Derive(nullptr), (std::vector<uint8_t>{0x58, 0x7A, 0x9B, 0x85, 0x58, 0x31, 0x58, 0xC2,
                                                     0xE9, 0xEC, 0x9B, 0xD5}));
    EXPECT_EQ(Derive("abcde"), (std::vector<uint8_t>{0x9E, 0x26, 0x5F, 0xB9, 0x9A, 0xF7, 0x9D, 0xE4,
                                                     0x19, 0x2E, 0xF7, 0x10}));
    struct Case {
        const char* text;
        const char* raw;  // the 12 bytes before the transform
    };
    const Case cases[] = {
        {"abcde", "abcdeabcdeab"},            // five: twice, then its first two
        {"Vantrel", "VantrelVantr"},          // seven: then its first five
        {"twelve chars", "twelve chars"},     // twelve: whole
        {"thirteen char", "thirteen cha"},    // thirteen: its first twelve
        {"x", "xxxxxxxxxxxx"},
    };
    for (const Case& c : cases) EXPECT_EQ(Derive(c.text), Transform(Raw(c.raw))) << c.text;
    EXPECT_EQ(Derive(nullptr), Transform(std::vector<uint8_t>(12, KeyFillerByte)));
    EXPECT_EQ(Derive(""), Derive(nullptr));
    EXPECT_EQ(Derive("thirteen char"), Derive("thirteen chaX"));
}

TEST(ArchiveKey, FallbackKeyIsOneByteUntransformed) {
    uint8_t key[12];
    FallbackArchiveKey(key);
    for (uint8_t b : key) EXPECT_EQ(b, FallbackArchiveKeyByte);
}

TEST(ArchiveKey, SetKeyText) {
    SetArchiveKeyText("a key text longer than twelve");
    EXPECT_EQ(ArchiveUseKey, 1);
    EXPECT_STREQ(ArchiveKeyText, "a key text l");
    EXPECT_STREQ(ArchiveKeyTextInUse(), "a key text l");
    SetArchiveKeyText(nullptr);
    EXPECT_EQ(ArchiveUseKey, 0);
    EXPECT_EQ(ArchiveKeyTextInUse(), nullptr);
    EXPECT_STREQ(ArchiveKeyText, "a key text l");  // kept, unused
    SetArchiveKeyText("short");
    EXPECT_STREQ(ArchiveKeyTextInUse(), "short");
    // An empty text has nothing to repeat: it counts as no key text.
    EXPECT_EQ(SetArchiveKeyText(""), 0);
    EXPECT_EQ(ArchiveKeyTextInUse(), nullptr);
    SetArchiveKeyText(nullptr);
}

TEST(ApplyArchiveKey, UsesKeyByteOfEachAbsoluteOffset) {
    uint8_t key[12];
    for (int i = 0; i < 12; i++) key[i] = static_cast<uint8_t>(1 << (i % 8)) + i;
    uint8_t five[5] = {};
    ApplyArchiveKey(five, 5, 10, key);
    EXPECT_EQ(five[0], key[10]);
    EXPECT_EQ(five[1], key[11]);
    EXPECT_EQ(five[2], key[0]);
    EXPECT_EQ(five[3], key[1]);
    EXPECT_EQ(five[4], key[2]);
    uint8_t untouched = 0x5A;
    ApplyArchiveKey(&untouched, 0, 3, key);
    EXPECT_EQ(untouched, 0x5A);
}

TEST(ApplyArchiveKey, AnySplitAndAlignmentGivesTheBytewiseResult) {
    uint8_t key[12];
    DeriveArchiveKey("split", key);
    std::vector<uint8_t> plain = RandomBytes(1000, 5);
    const uint64_t base = 0x80000005ull;  // beyond 2 GiB: offsets are unsigned 64-bit
    std::vector<uint8_t> expected = plain;
    for (size_t i = 0; i < expected.size(); i++) expected[i] ^= key[(base + i) % 12];
    for (size_t split : {0, 1, 7, 12, 13, 500, 999, 1000}) {
        // One byte of slack in front puts the words at odd addresses.
        std::vector<uint8_t> buffer(plain.size() + 1);
        std::copy(plain.begin(), plain.end(), buffer.begin() + 1);
        ApplyArchiveKey(buffer.data() + 1, split, base, key);
        ApplyArchiveKey(buffer.data() + 1 + split, plain.size() - split, base + split, key);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), buffer.begin() + 1)) << split;
        ApplyArchiveKey(buffer.data() + 1, plain.size(), base, key);
        EXPECT_TRUE(std::equal(plain.begin(), plain.end(), buffer.begin() + 1)) << split;
    }
}

TEST(ReadAndUnscramble, ReadsWholeOrReportsShort) {
    TempFolder dir;
    uint8_t key[12];
    DeriveArchiveKey("file key", key);
    std::vector<uint8_t> plain = RandomBytes(100, 6);
    std::vector<uint8_t> stored = plain;
    ApplyArchiveKey(stored.data(), stored.size(), 0, key);
    ASSERT_EQ(WriteBytesToFile(dir.File("f.bin"), stored), 0);
    KitFileRecord* file = KitFileOpen(dir.File("f.bin").c_str(), 0, 1, 0);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(KitFileSeek(file, 37, 0), 0);
    uint8_t got[20];
    ASSERT_EQ(ReadAndUnscramble(got, 20, file, key), 0);
    EXPECT_TRUE(std::equal(got, got + 20, plain.begin() + 37));
    // 43 bytes remain: a read of 50 gets nothing and says so.
    EXPECT_EQ(ReadAndUnscramble(got, 20, file, key), 0);
    uint8_t more[50];
    EXPECT_EQ(ReadAndUnscramble(more, 50, file, key), -1);
    EXPECT_EQ(ReadAndUnscramble(more, 0, file, key), 0);
    KitFileClose(file);
    EXPECT_EQ(ReadAndUnscramble(more, 1, nullptr, key), -1);
}

}  // namespace
