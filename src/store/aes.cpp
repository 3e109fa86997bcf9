// FIPS-197 AES for one block. The state keeps the input's byte order (byte
// 4c + r is row r of column c), so filling it column by column is a plain copy.
#include "store/aes.h"

#include <cstring>

#include "store/wipe.h"

namespace {

struct AesShape {
    int nk;  // key words
    int nr;  // rounds
};

// False for a key type the cipher does not know; the caller then does nothing.
bool ShapeOfKeyType(uint32_t keyType, AesShape* shape) {
    switch (keyType) {
    case AesKeyType128: *shape = {4, 10}; return true;
    case AesKeyType192: *shape = {6, 12}; return true;
    case AesKeyType256: *shape = {8, 14}; return true;
    default: return false;
    }
}

// Words of the expanded key for Nk = 4, 6 and 8; 0 for anything else.
int ExpandedKeyWords(int nk) {
    switch (nk) {
    case 4: return 44;
    case 6: return 52;
    case 8: return 60;
    default: return 0;
    }
}

void ShiftRows(uint8_t* s) {
    uint8_t t[16];
    for (int c = 0; c < 4; c++) {
        for (int r = 0; r < 4; r++) {
            t[4 * c + r] = s[4 * ((c + r) % 4) + r];
        }
    }
    memcpy(s, t, 16);
}

void InvShiftRows(uint8_t* s) {
    uint8_t t[16];
    for (int c = 0; c < 4; c++) {
        for (int r = 0; r < 4; r++) {
            t[4 * ((c + r) % 4) + r] = s[4 * c + r];
        }
    }
    memcpy(s, t, 16);
}

void InvSubBytes(uint8_t* s) {
    for (int i = 0; i < 16; i++) {
        s[i] = AesInverseSBox[s[i]];
    }
}

// Multiplies every column by the circulant matrix whose first row is m.
void MixWith(uint8_t* s, const uint8_t m[4]) {
    for (int c = 0; c < 4; c++) {
        uint8_t* col = s + 4 * c;
        uint8_t t[4];
        for (int r = 0; r < 4; r++) {
            t[r] = 0;
            for (int k = 0; k < 4; k++) {
                t[r] ^= GfMultiply(m[(k - r + 4) % 4], col[k]);
            }
        }
        memcpy(col, t, 4);
    }
}

void MixColumns(uint8_t* s) {
    static const uint8_t m[4] = {0x02, 0x03, 0x01, 0x01};
    MixWith(s, m);
}

void InvMixColumns(uint8_t* s) {
    static const uint8_t m[4] = {0x0e, 0x0b, 0x0d, 0x09};
    MixWith(s, m);
}

}  // namespace

uint8_t GfMultiply(uint8_t a, uint8_t b) {
    unsigned int value = a;
    uint8_t product = 0;
    for (int k = 0; k < 8; k++) {
        if (b & (1u << k)) {
            product ^= static_cast<uint8_t>(value);
        }
        value <<= 1;
        if (value > 0xff) {
            value = (value & 0xff) ^ 0x1b;
        }
    }
    return product;
}

void SubBytes(uint8_t* state) {
    for (int i = 0; i < 16; i++) {
        state[i] = AesSBox[state[i]];
    }
}

void AddRoundKey(uint8_t* state, const uint8_t* expandedKey, int round) {
    for (int i = 0; i < 16; i++) {
        state[i] ^= expandedKey[16 * round + i];
    }
}

void ExpandKey(uint8_t* expandedKey, int nk) {
    int words = ExpandedKeyWords(nk);
    // An unknown nk adds nothing; a negative one must not start the loop below
    // the buffer.
    if (words == 0) {
        return;
    }
    for (int i = nk; i < words; i++) {
        uint8_t t[4];
        memcpy(t, expandedKey + 4 * (i - 1), 4);
        if (i % nk == 0) {
            uint8_t first = t[0];
            t[0] = static_cast<uint8_t>(AesSBox[t[1]] ^ AesRoundConstants[i / nk - 1]);
            t[1] = AesSBox[t[2]];
            t[2] = AesSBox[t[3]];
            t[3] = AesSBox[first];
        } else if (nk > 6 && i % nk == 4) {
            for (int k = 0; k < 4; k++) {
                t[k] = AesSBox[t[k]];
            }
        }
        for (int k = 0; k < 4; k++) {
            expandedKey[4 * i + k] = static_cast<uint8_t>(expandedKey[4 * (i - nk) + k] ^ t[k]);
        }
    }
}

void AesEncryptBlock(uint8_t* output, const uint8_t* input, const uint8_t* key, uint32_t keyType) {
    AesShape shape;
    if (!ShapeOfKeyType(keyType, &shape)) {
        return;
    }
    uint8_t state[16];
    uint8_t expanded[4 * AesMaxExpandedKeyWords];
    memcpy(state, input, 16);
    memcpy(expanded, key, 4 * shape.nk);
    ExpandKey(expanded, shape.nk);

    AddRoundKey(state, expanded, 0);
    for (int round = 1; round < shape.nr; round++) {
        SubBytes(state);
        ShiftRows(state);
        MixColumns(state);
        AddRoundKey(state, expanded, round);
    }
    SubBytes(state);
    ShiftRows(state);
    AddRoundKey(state, expanded, shape.nr);
    memcpy(output, state, 16);

    // The schedule starts with the key itself.
    WipeBytes(expanded, sizeof expanded);
    WipeBytes(state, sizeof state);
}

void AesDecryptBlock(uint8_t* output, const uint8_t* input, const uint8_t* key, uint32_t keyType) {
    AesShape shape;
    if (!ShapeOfKeyType(keyType, &shape)) {
        return;
    }
    uint8_t state[16];
    uint8_t expanded[4 * AesMaxExpandedKeyWords];
    memcpy(state, input, 16);
    memcpy(expanded, key, 4 * shape.nk);
    ExpandKey(expanded, shape.nk);

    AddRoundKey(state, expanded, shape.nr);
    for (int round = shape.nr - 1; round >= 1; round--) {
        InvShiftRows(state);
        InvSubBytes(state);
        AddRoundKey(state, expanded, round);
        InvMixColumns(state);
    }
    InvShiftRows(state);
    InvSubBytes(state);
    AddRoundKey(state, expanded, 0);
    memcpy(output, state, 16);

    WipeBytes(expanded, sizeof expanded);
    WipeBytes(state, sizeof state);
}
