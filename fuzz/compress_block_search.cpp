// Fuzzes the block compressor's search against the plain model of its rules:
// the fuzzer's bytes are read as a recipe for the source (literal bytes, runs,
// copies from any distance, copies at the edges of the distance classes with
// lengths at the edges of the scoring, random filler to reach the far class),
// so that long matches, ties and the 8195 cap come up often. The compressor
// must write exactly the model's block, and the block must decode back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "../tests/archive/block_compression_model.h"
#include "archive/block_compression.h"

namespace {

struct Recipe {
    const uint8_t* data;
    size_t size;
    size_t at;
    uint32_t Byte() { return at < size ? data[at++] : 0; }
    uint32_t Word() { return Byte() | (Byte() << 8); }
    bool More() const { return at < size; }
};

constexpr size_t MaxSource = 160000;
// Runs and copies make long chains, which the model walks in full: they are
// kept to this many bytes so that one input stays well under a second.
constexpr size_t MaxRepeated = 30000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const uint32_t edgeDistances[] = {1, 2, 3, 4, 254, 255, 256, 257, 65534, 65535, 65536, 65537};
    static const uint32_t edgeLengths[] = {3, 4, 5, 6, 34, 35, 36, 37, 8194, 8195, 8196};
    Recipe r{data, size, 0};
    std::vector<uint8_t> s;
    size_t repeated = 0;
    uint32_t noise = 0x9E3779B9u;
    while (r.More() && s.size() < MaxSource) {
        uint32_t op = r.Byte() % 5;
        if (op == 0) {  // literal bytes
            uint32_t count = 1 + r.Byte() % 32;
            for (uint32_t k = 0; k < count; k++) s.push_back(static_cast<uint8_t>(r.Byte()));
        } else if (op == 1) {  // a run
            uint8_t value = static_cast<uint8_t>(r.Byte());
            uint32_t length = 1 + r.Word() % 9000;
            if (repeated + length > MaxRepeated) continue;
            repeated += length;
            s.insert(s.end(), length, value);
        } else if (op == 2 || op == 3) {  // a copy, any distance or at an edge
            if (s.empty()) continue;
            uint32_t d, length;
            if (op == 2) {
                d = 1 + ((r.Word() | (r.Byte() << 16)) % s.size());
                length = 1 + r.Word() % 9000;
            } else {
                d = edgeDistances[r.Byte() % (sizeof edgeDistances / sizeof edgeDistances[0])];
                length = edgeLengths[r.Byte() % (sizeof edgeLengths / sizeof edgeLengths[0])];
                if (d > s.size()) continue;
            }
            if (repeated + length > MaxRepeated) continue;
            repeated += length;
            size_t from = s.size() - d;
            for (uint32_t k = 0; k < length; k++) s.push_back(s[from + k]);  // may overlap itself
            s.push_back(static_cast<uint8_t>(r.Byte()));  // what follows the copy
        } else {  // random filler, to reach the far distance class
            uint32_t length = 1 + r.Word() * 2u;
            for (uint32_t k = 0; k < length; k++) {
                noise ^= noise << 13;
                noise ^= noise >> 17;
                noise ^= noise << 5;
                s.push_back(static_cast<uint8_t>(noise >> 24));
            }
        }
    }
    if (s.size() > MaxSource) s.resize(MaxSource);

    std::vector<uint8_t> block = block_model::CompressExact(s);
    if (block.size() < CompressedBlockHeaderSize) std::abort();
    if (block != block_model::ModelCompress(s)) std::abort();
    std::vector<uint8_t> back(s.size() ? s.size() : 1);
    if (DecompressBlockChecked(block.data(), block.size(), back.data(), s.size()) != 0) std::abort();
    if (!std::equal(s.begin(), s.end(), back.begin())) std::abort();
    return 0;
}
