/*
 * Computes SHA-256 of a whole buffer in one call. Sha256 feeds each full 64-byte block to
 * ProcessBlock, which expands it into 64 schedule words and runs the 64 compression rounds on the
 * eight-word state. Sha256 then builds the padded tail in a local buffer, hashes it the same way
 * and writes the state out. No state is kept between calls.
 */
#include "store/sha256.h"

#include <cstring>

const uint32_t Sha256RoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

namespace {

const uint32_t Sha256InitialHash[8] = {
    0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19,
};

// Callers pass n only from 2 to 25, so the shift by 32 - n stays below 32.
uint32_t RotateRight(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

uint32_t LoadBigEndian(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

void StoreBigEndian(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

void ProcessBlock(uint32_t* state, const uint8_t* block) {
    uint32_t w[64];
    for (int t = 0; t < 16; t++) {
        w[t] = LoadBigEndian(block + 4 * t);
    }
    for (int t = 16; t < 64; t++) {
        uint32_t s0 = RotateRight(w[t - 15], 7) ^ RotateRight(w[t - 15], 18) ^ (w[t - 15] >> 3);
        uint32_t s1 = RotateRight(w[t - 2], 17) ^ RotateRight(w[t - 2], 19) ^ (w[t - 2] >> 10);
        // The additions wrap modulo 2^32, which the standard requires and uint32_t arithmetic
        // gives directly.
        w[t] = w[t - 16] + s0 + w[t - 7] + s1;
    }
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
    for (int t = 0; t < 64; t++) {
        uint32_t bigSigma1 = RotateRight(e, 6) ^ RotateRight(e, 11) ^ RotateRight(e, 25);
        uint32_t choose = (e & f) ^ (~e & g);
        uint32_t t1 = h + bigSigma1 + choose + Sha256RoundConstants[t] + w[t];
        uint32_t bigSigma0 = RotateRight(a, 2) ^ RotateRight(a, 13) ^ RotateRight(a, 22);
        uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
        uint32_t t2 = bigSigma0 + majority;
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
}

}  // namespace

void Sha256(uint8_t* output, const uint8_t* data, uint32_t length) {
    uint32_t state[8];
    memcpy(state, Sha256InitialHash, sizeof state);

    uint32_t whole = length / 64;
    for (uint32_t k = 0; k < whole; k++) {
        ProcessBlock(state, data + 64 * k);
    }

    // The tail, the 0x80 marker and the bit length fill one block when at most
    // 55 bytes remain, else two.
    uint32_t rest = length % 64;
    uint8_t tail[128] = {};
    // A rest of 0 copies nothing, and the tail is then padding only. The 320 bytes of ranking rows
    // are such a case: 5 whole blocks, then one tail block.
    if (rest > 0) {
        memcpy(tail, data + 64 * whole, rest);
    }
    tail[rest] = 0x80;
    // The marker and the 8-byte length need 9 bytes after the tail. A rest of 56 to 63 leaves too
    // little room, so a second block is used: with rest 60, the marker goes to tail[60] and the
    // length to tail[120..127].
    int blocks = rest <= 55 ? 1 : 2;
    // length >> 29 is the high word of the 64-bit bit count length * 8. For 320 bytes it is 0, and
    // the low word is 2560.
    StoreBigEndian(tail + 64 * blocks - 8, length >> 29);
    StoreBigEndian(tail + 64 * blocks - 4, length << 3);
    for (int k = 0; k < blocks; k++) {
        ProcessBlock(state, tail + 64 * k);
    }

    for (int i = 0; i < 8; i++) {
        StoreBigEndian(output + 4 * i, state[i]);
    }
}
