// Fuzzes the block decoder with arbitrary bytes as a block: it must report a
// damaged block or decode it, never read or write outside its buffers. A block
// that decodes is checked against the unchecked entry and a fresh compression.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "archive/block_compression.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < CompressedBlockHeaderSize) {
        std::vector<uint8_t> out(1);
        if (DecompressBlockChecked(data, size, out.data(), out.size()) != -1) std::abort();
        return 0;
    }
    // The fuzzer's bytes stand for the block; its size fields are taken as they
    // come, bounded so that the output buffer stays small.
    CompressedBlockHeader h;
    DecodeCompressedBlockHeader(data, &h);
    size_t capacity = h.originalSize < (1u << 22) ? h.originalSize : (1u << 22);
    std::vector<uint8_t> out(capacity ? capacity : 1);
    int checked = DecompressBlockChecked(data, size, out.data(), capacity);
    if (checked == 0 && h.originalSize <= 65536) {
        out.resize(h.originalSize);
        // The same block through the plain entry decodes alike.
        std::vector<uint8_t> again(h.originalSize ? h.originalSize : 1);
        if (DecompressBlock(data, again.data()) != h.originalSize) std::abort();
        if (h.originalSize && std::memcmp(again.data(), out.data(), h.originalSize) != 0) std::abort();
        // And what it decodes to survives a round trip.
        std::vector<uint8_t> block(CompressBlockBound(h.originalSize));
        int n = CompressBlock(out.data(), h.originalSize, block.data());
        if (n < 9) std::abort();
        std::vector<uint8_t> back(h.originalSize ? h.originalSize : 1);
        if (DecompressBlockChecked(block.data(), static_cast<size_t>(n), back.data(), h.originalSize) != 0)
            std::abort();
        if (h.originalSize && std::memcmp(back.data(), out.data(), h.originalSize) != 0) std::abort();
    } else if (checked != 0 && h.blockSize == size && h.originalSize <= capacity) {
        // Where the header fits the buffers, the plain entry agrees it is damaged.
        if (DecompressBlock(data, out.data()) != DecompressBlockDamaged) std::abort();
    }
    return 0;
}
