// Compressed blocks: a 9-byte header (originalSize, blockSize, escape byte E)
// and a byte-oriented LZ77 stream in which E introduces back-references.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t CompressedBlockHeaderSize = 9;
// What DecompressBlock gives for a damaged block (a well-formed block of
// 4 GiB - 1 bytes is beyond every buffer this program holds).
constexpr uint32_t DecompressBlockDamaged = 0xFFFFFFFFu;

struct CompressedBlockHeader {
    uint32_t originalSize;
    uint32_t blockSize;
    uint8_t escape;
};

void DecodeCompressedBlockHeader(const void* block, CompressedBlockHeader* out);

// block holds a whole block, its header's blockSize bytes. With out NULL gives
// originalSize and reads nothing more. Otherwise decodes into out (originalSize
// bytes of room) and gives originalSize, or DecompressBlockDamaged when the
// stream breaks the bounds of a well-formed block; it never reads past
// blockSize nor writes past originalSize.
uint32_t DecompressBlock(const void* block, void* out);

// The checked form for blocks from outside: block holds blockLength bytes and
// out outCapacity bytes. 0 when the header's blockSize equals blockLength, its
// originalSize fits outCapacity and the stream decodes to exactly originalSize
// bytes; -1 when the block is damaged.
int DecompressBlockChecked(const void* block, size_t blockLength, void* out, size_t outCapacity);

// The room CompressBlock needs for n source bytes: 9 + n + n / 256.
uint64_t CompressBlockBound(uint32_t n);

// Compresses n bytes into destination, which holds CompressBlockBound(n)
// bytes. Gives the block's size, or -1 when the block could exceed 2 GiB or the
// work area cannot be allocated.
int CompressBlock(const void* source, uint32_t n, void* destination);

// As CompressBlock with the destination's capacity checked first: -1 when it is
// below CompressBlockBound(n).
int CompressBlockInto(const void* source, uint32_t n, void* destination, size_t capacity);
