// A small allocator over one block of memory set aside in advance. FreeType
// takes its memory from one, so that rendering a glyph during a frame never
// calls malloc.
//
// Blocks come in power-of-two sizes (32 bytes and up, a 16-byte header
// included); a freed block goes on the free list of its size and is handed out
// again for a request of that size. A request takes, in this order: a free
// block of its size, fresh memory from the unused end, or a larger free block
// split in halves. Blocks are never merged again: the memory a program can
// need is bounded by the most it ever holds of each size, which suits a
// library whose working set settles after its first few calls. No room gives
// null, never a crash.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kitdraw {

constexpr int ArenaSizeClasses = 40;

struct FixedArena {
    unsigned char* base;  // 16-byte aligned
    size_t size;
    size_t top;                              // bytes handed out from the unused end so far
    void* freeBlocks[ArenaSizeClasses];      // a list per size class, linked through the blocks
    size_t live;                             // bytes in blocks now handed out, headers included
    size_t peak;                             // the most live ever reached
    long failures;                           // requests answered with null
};

// Sets the arena up over memory[0..size); memory must be 16-byte aligned.
void ArenaInit(FixedArena* arena, void* memory, size_t size);

// size usable bytes, 16-byte aligned, not cleared; null when no room is left.
void* ArenaAlloc(FixedArena* arena, size_t size);

// A block of this arena, or null (ignored).
void ArenaFree(FixedArena* arena, void* block);

// As realloc: the block's contents moved to a block of size bytes (the same
// block when it has room). On failure null is returned and block stays valid.
void* ArenaRealloc(FixedArena* arena, void* block, size_t size);

// Whether p lies in the arena's memory.
bool ArenaOwns(const FixedArena* arena, const void* p);

}  // namespace kitdraw
