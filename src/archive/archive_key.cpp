/*
 * Keeps the optional key text and turns it into a 12-byte key that is XORed over archive bytes by
 * their absolute offset in the archive file. SetArchiveKeyText decides whether a text is used,
 * DeriveArchiveKey stretches the text and mixes each byte, and ApplyArchiveKey, alone or through
 * ReadAndUnscramble, undoes the scrambling of a read.
 */
#include "archive/archive_key.h"

#include <cstring>

#include "archive/archive_settings.h"
#include "platform/platform.h"

int ArchiveUseKey = 0;
char ArchiveKeyText[13] = {};

int SetArchiveKeyText(const char* text) {
    if (!text || text[0] == 0) {
        // An empty text would leave the key derivation nothing to repeat: it
        // counts as no key text, like NULL (the stored text is kept).
        ArchiveUseKey = 0;
        return 0;
    }
    size_t length = 0;
    while (length < 12 && text[length] != 0) length++;
    std::memcpy(ArchiveKeyText, text, length);
    ArchiveKeyText[length] = 0;
    ArchiveUseKey = 1;
    return 0;
}

const char* ArchiveKeyTextInUse() { return ArchiveUseKey == 1 ? ArchiveKeyText : nullptr; }

namespace {

uint8_t SwapHalves(uint8_t b) { return static_cast<uint8_t>((b << 4) | (b >> 4)); }

uint8_t RotateLeft(uint8_t b, int bits) {
    bits &= 7;
    return static_cast<uint8_t>((b << bits) | (b >> ((8 - bits) & 7)));
}

}  // namespace

void DeriveArchiveKey(const char* text, uint8_t* key) {
    size_t length = text ? std::strlen(text) : 0;
    for (int i = 0; i < ArchiveKeySize; i++) {
        // The text repeats in a cycle: "abc" gives a b c a b c and so on across all key bytes,
        // before the byte-by-byte changes below.
        key[i] = length == 0 ? KeyFillerByte : static_cast<uint8_t>(text[i % length]);
    }
    key[0] = static_cast<uint8_t>(~key[0]);
    key[1] = SwapHalves(key[1]);
    key[2] ^= KeyXorByte2;
    key[3] = static_cast<uint8_t>(~SwapHalves(key[3]));
    key[4] = static_cast<uint8_t>(~key[4]);
    key[5] ^= KeyXorByte5;
    key[6] = static_cast<uint8_t>(~key[6]);
    key[7] = static_cast<uint8_t>(~RotateLeft(key[7], KeyRotateLeft7));
    // A rotation left by 8 minus n is the same as a rotation right by n.
    key[8] = RotateLeft(key[8], 8 - KeyRotateRight8);
    key[9] ^= KeyXorByte9;
    key[10] = SwapHalves(key[10]) ^ KeyXorByte10;
    key[11] ^= KeyXorByte11;
}

void FallbackArchiveKey(uint8_t* key) { std::memset(key, FallbackArchiveKeyByte, ArchiveKeySize); }

void ApplyArchiveKey(void* buffer, size_t length, uint64_t offset, const uint8_t* key) {
    uint8_t* p = static_cast<uint8_t*>(buffer);
    // For example, offset 25 and length 30: k starts at 1, the head loop XORs 11 bytes with
    // key[1..11], one 12-byte run follows, and the last 7 bytes take key[0..6].
    size_t k = static_cast<size_t>(offset % ArchiveKeySize);
    size_t i = 0;
    if (length >= ArchiveKeySize) {
        // Up to the next key index 0, then whole 12-byte runs as three words.
        while (k != 0) {
            p[i++] ^= key[k];
            k = k + 1 == ArchiveKeySize ? 0 : k + 1;
        }
        // The key and the data are both copied with memcpy in the same byte order, so the XOR of
        // words equals the XOR of bytes on any byte order and at any alignment.
        uint32_t w0, w1, w2;
        std::memcpy(&w0, key, 4);
        std::memcpy(&w1, key + 4, 4);
        std::memcpy(&w2, key + 8, 4);
        for (; length - i >= ArchiveKeySize; i += ArchiveKeySize) {
            uint32_t a, b, c;
            std::memcpy(&a, p + i, 4);
            std::memcpy(&b, p + i + 4, 4);
            std::memcpy(&c, p + i + 8, 4);
            a ^= w0;
            b ^= w1;
            c ^= w2;
            std::memcpy(p + i, &a, 4);
            std::memcpy(p + i + 4, &b, 4);
            std::memcpy(p + i + 8, &c, 4);
        }
    }
    for (; i < length; i++) {
        p[i] ^= key[k];
        k = k + 1 == ArchiveKeySize ? 0 : k + 1;
    }
}

int ReadAndUnscramble(void* buffer, uint32_t length, KitFileRecord* file, const uint8_t* key) {
    if (!file) return -1;
    // The key index comes from the position before the read, so each byte is unscrambled by its
    // absolute offset in the archive file.
    int64_t position = KitFileTell(file);
    if (position < 0) return -1;
    if (length == 0) return 0;
    int got = KitFileRead(buffer, length, 1, file);
    while (KitFileIsIdle(file) == 0) PlatformCalls.sleep(1);
    // A short file delivers nothing: the buffer must not be used as if it had.
    if (got != 1) return -1;
    ApplyArchiveKey(buffer, length, static_cast<uint64_t>(position), key);
    return 0;
}
