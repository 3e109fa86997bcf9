// The decoder checks every byte it consumes against the end of the stream,
// every distance against the output so far and every length against the room
// left: a block from a damaged archive is reported, never followed outside its
// buffers.
#include <cstring>

#include "archive/archive_bytes.h"
#include "archive/block_compression.h"

void DecodeCompressedBlockHeader(const void* block, CompressedBlockHeader* out) {
    const uint8_t* b = static_cast<const uint8_t*>(block);
    out->originalSize = LoadU32(b);
    out->blockSize = LoadU32(b + 4);
    out->escape = b[8];
}

namespace {

// Copies length bytes from distance back, as the byte-by-byte rule would: when
// the distance is shorter than the length the copy repeats its last `distance`
// bytes. Moves double in size, each from its own length back.
inline void CopyMatch(uint8_t* out, size_t distance, size_t length, const uint8_t* outEnd) {
    const uint8_t* from = out - distance;
    if (distance >= 16 && static_cast<size_t>(outEnd - out) >= length + 15) {
        // Whole 16-byte moves, each reading only bytes already written.
        for (size_t i = 0; i < length; i += 16) std::memcpy(out + i, from + i, 16);
        return;
    }
    if (distance >= length) {
        std::memcpy(out, from, length);
        return;
    }
    if (distance == 1) {
        std::memset(out, *from, length);
        return;
    }
    size_t done = 0;
    size_t step = distance;
    while (length - done > step) {
        std::memcpy(out + done, out + done - step, step);
        done += step;
        step = done + distance;
    }
    std::memcpy(out + done, out + done - step, length - done);
}

// Decodes the stream; 0 when it produces exactly `size` bytes and ends with its
// last item, -1 otherwise.
int DecodeStream(const uint8_t* in, size_t inLength, uint8_t escape, uint8_t* out, size_t size) {
    const uint8_t* p = in;
    const uint8_t* end = in + inLength;
    uint8_t* o = out;
    uint8_t* const outEnd = out + size;
    while (p < end) {
        if (*p != escape) {
            // A run of literals, up to the next escape byte.
            const uint8_t* stop = static_cast<const uint8_t*>(std::memchr(p, escape, end - p));
            size_t run = (stop ? stop : end) - p;
            if (run > static_cast<size_t>(outEnd - o)) return -1;
            if (run <= 16 && end - p >= 16 && outEnd - o >= 16) {
                std::memcpy(o, p, 16);
            } else {
                std::memcpy(o, p, run);
            }
            o += run;
            p += run;
            if (!stop) break;
        }
        // p is at an escape byte.
        if (end - p < 2) return -1;
        unsigned c = p[1];
        p += 2;
        if (c == escape) {
            if (o == outEnd) return -1;
            *o++ = escape;
            continue;
        }
        unsigned code = c > escape ? c - 1 : c;
        size_t length = (code >> 3) + 4;
        if (code & 4) {
            if (p == end) return -1;
            length = ((code >> 3) | (static_cast<size_t>(*p++) << 5)) + 4;
        }
        unsigned form = code & 3;
        if (form == 3) return -1;  // never written; nothing defines it
        if (static_cast<size_t>(end - p) < form + 1) return -1;
        size_t distance = p[0];
        if (form >= 1) distance |= static_cast<size_t>(p[1]) << 8;
        if (form == 2) distance |= static_cast<size_t>(p[2]) << 16;
        distance += 1;
        p += form + 1;
        if (distance > static_cast<size_t>(o - out)) return -1;
        if (length > static_cast<size_t>(outEnd - o)) return -1;
        CopyMatch(o, distance, length, outEnd);
        o += length;
    }
    return o == outEnd ? 0 : -1;
}

}  // namespace

uint32_t DecompressBlock(const void* block, void* out) {
    CompressedBlockHeader h;
    DecodeCompressedBlockHeader(block, &h);
    if (!out) return h.originalSize;
    if (h.blockSize < CompressedBlockHeaderSize) return DecompressBlockDamaged;
    const uint8_t* stream = static_cast<const uint8_t*>(block) + CompressedBlockHeaderSize;
    if (DecodeStream(stream, h.blockSize - CompressedBlockHeaderSize, h.escape,
                     static_cast<uint8_t*>(out), h.originalSize) != 0) {
        return DecompressBlockDamaged;
    }
    return h.originalSize;
}

int DecompressBlockChecked(const void* block, size_t blockLength, void* out, size_t outCapacity) {
    if (!block || blockLength < CompressedBlockHeaderSize) return -1;
    CompressedBlockHeader h;
    DecodeCompressedBlockHeader(block, &h);
    if (h.blockSize != blockLength || h.originalSize > outCapacity) return -1;
    if (h.originalSize > 0 && !out) return -1;
    const uint8_t* stream = static_cast<const uint8_t*>(block) + CompressedBlockHeaderSize;
    return DecodeStream(stream, blockLength - CompressedBlockHeaderSize, h.escape,
                        static_cast<uint8_t*>(out), h.originalSize);
}
