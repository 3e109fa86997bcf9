// The block compressor's rules written out plainly, for checking the real
// compressor against: every entered position is kept in a list per three-byte
// key, the ring keeps the last P entries, and the search visits every one of
// them newest first. Slow (it compares every candidate in full) but direct.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "archive/block_compression.h"

namespace block_model {

// A block from its header fields and stream.
inline std::vector<uint8_t> Block(uint32_t originalSize, uint8_t escape, const std::vector<uint8_t>& stream) {
    std::vector<uint8_t> b(9);
    uint32_t blockSize = static_cast<uint32_t>(9 + stream.size());
    for (int i = 0; i < 4; i++) {
        b[i] = static_cast<uint8_t>(originalSize >> (8 * i));
        b[4 + i] = static_cast<uint8_t>(blockSize >> (8 * i));
    }
    b[8] = escape;
    b.insert(b.end(), stream.begin(), stream.end());
    return b;
}

inline std::vector<uint8_t> ModelCompress(const std::vector<uint8_t>& s) {
    uint32_t n = static_cast<uint32_t>(s.size());
    uint64_t ring;
    if (n >= 1048576) {
        ring = 1048576;
    } else {
        ring = 1;
        while (ring <= n) ring <<= 1;
        if (n < 102400 && ring < 512) ring = 512;
    }
    uint32_t counts[256] = {};
    for (uint8_t b : s) counts[b]++;
    int e = 255;
    for (int v = 255; v >= 0; v--) {
        if (counts[v] < counts[e]) e = v;
    }
    struct Entered {
        uint32_t position;
        uint64_t serial;
    };
    std::unordered_map<uint32_t, std::vector<Entered>> chains;
    chains.reserve(n);
    uint64_t serial = 0;
    auto key = [&](uint32_t i) { return s[i] | (s[i + 1] << 8) | (s[i + 2] << 16); };
    auto enter = [&](uint32_t i) { chains[key(i)].push_back({i, serial++}); };
    std::vector<uint8_t> out = Block(n, static_cast<uint8_t>(e), {});
    uint32_t i = 0;
    while (i < n) {
        int best = -1;
        uint32_t bw = 0, bd = 0;
        if (i + 4 < n) {
            auto& chain = chains[key(i)];
            for (size_t k = chain.size(); k-- > 0;) {
                // The walk comes before position i is entered, so the ring
                // still holds the last `ring` entries, the oldest of them
                // exactly `ring` positions back.
                if (chain[k].serial + ring < serial) break;  // left the ring
                uint32_t d = i - chain[k].position;
                if (d > 16777215) continue;
                uint32_t j = chain[k].position, w = 0;
                while (w < 8195 && i + w < n && s[j + w] == s[i + w]) w++;
                if (w < 4) continue;
                int f = d <= 255 ? 0 : d <= 65535 ? 1 : 2;
                int x = w > 35 ? 1 : 0;
                int score = static_cast<int>(w) - 3 - x - f;
                if (score > best) {
                    best = score;
                    bw = w;
                    bd = d;
                }
            }
            enter(i);
        }
        if (best >= 0) {
            int f = bd <= 255 ? 0 : bd <= 65535 ? 1 : 2;
            int x = bw > 35 ? 1 : 0;
            int k = ((x << 2) | f | ((bw - 4) << 3)) & 0xFF;
            out.push_back(static_cast<uint8_t>(e));
            out.push_back(static_cast<uint8_t>(k >= e ? k + 1 : k));
            if (x) out.push_back(static_cast<uint8_t>((bw - 4) >> 5));
            for (int b = 0; b <= f; b++) out.push_back(static_cast<uint8_t>((bd - 1) >> (8 * b)));
            if (i + bw < n) {
                for (uint32_t p = i + 1; p < i + bw && p + 3 <= n; p++) enter(p);
            }
            i += bw;
        } else {
            out.push_back(s[i]);
            if (s[i] == e) out.push_back(static_cast<uint8_t>(e));
            i++;
        }
    }
    uint32_t size = static_cast<uint32_t>(out.size());
    for (int b = 0; b < 4; b++) out[4 + b] = static_cast<uint8_t>(size >> (8 * b));
    return out;
}

// The real compressor, with the source in a block of exactly its size, so that
// a read past its end shows under AddressSanitizer. Empty when it fails.
inline std::vector<uint8_t> CompressExact(const std::vector<uint8_t>& in) {
    std::unique_ptr<uint8_t[]> exact(new uint8_t[in.size() ? in.size() : 1]);
    std::copy(in.begin(), in.end(), exact.get());
    std::vector<uint8_t> out(CompressBlockBound(static_cast<uint32_t>(in.size())));
    int size = CompressBlock(exact.get(), static_cast<uint32_t>(in.size()), out.data());
    out.resize(size > 0 ? static_cast<size_t>(size) : 0);
    return out;
}

}  // namespace block_model
