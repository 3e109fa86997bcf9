// The fixed arena: power-of-two blocks with a free list per size.
#include "kit/text_arena.h"

#include <cstring>

namespace kitdraw {

namespace {

constexpr size_t HeaderBytes = 16;  // keeps every block's usable bytes 16-byte aligned
constexpr size_t SmallestBlock = 32;
constexpr uint32_t InUseMark = 0x55534544;  // "USED": a block handed out and not yet freed

struct BlockHeader {
    uint32_t sizeClass;
    uint32_t mark;  // InUseMark while handed out
    uint64_t unused;
};
static_assert(sizeof(BlockHeader) == HeaderBytes, "the header keeps blocks aligned");

size_t BlockBytes(int sizeClass) {
    return SmallestBlock << sizeClass;
}

// The smallest class whose blocks hold size usable bytes; -1 when none of the
// arena's size could.
int ClassFor(const FixedArena* arena, size_t size) {
    if (size > arena->size) return -1;
    int c = 0;
    while (c < ArenaSizeClasses && BlockBytes(c) - HeaderBytes < size) c++;
    return c < ArenaSizeClasses ? c : -1;
}

BlockHeader* HeaderOf(void* block) {
    return reinterpret_cast<BlockHeader*>(static_cast<unsigned char*>(block) - HeaderBytes);
}

void PushFree(FixedArena* arena, unsigned char* at, int sizeClass) {
    BlockHeader* header = reinterpret_cast<BlockHeader*>(at);
    header->sizeClass = uint32_t(sizeClass);
    header->mark = 0;
    void* next = arena->freeBlocks[sizeClass];
    std::memcpy(at + HeaderBytes, &next, sizeof next);
    arena->freeBlocks[sizeClass] = at;
}

unsigned char* PopFree(FixedArena* arena, int sizeClass) {
    unsigned char* at = static_cast<unsigned char*>(arena->freeBlocks[sizeClass]);
    if (at != nullptr) std::memcpy(&arena->freeBlocks[sizeClass], at + HeaderBytes, sizeof(void*));
    return at;
}

// A block of the class: a free one, fresh memory, or the front of a larger
// free block whose other halves go on the smaller free lists.
unsigned char* TakeBlock(FixedArena* arena, int sizeClass) {
    if (unsigned char* at = PopFree(arena, sizeClass)) return at;
    const size_t bytes = BlockBytes(sizeClass);
    if (arena->size - arena->top >= bytes) {
        unsigned char* at = arena->base + arena->top;
        arena->top += bytes;
        return at;
    }
    for (int larger = sizeClass + 1; larger < ArenaSizeClasses; larger++) {
        unsigned char* at = PopFree(arena, larger);
        if (at == nullptr) continue;
        for (int half = larger - 1; half >= sizeClass; half--) PushFree(arena, at + BlockBytes(half), half);
        return at;
    }
    return nullptr;
}

}  // namespace

void ArenaInit(FixedArena* arena, void* memory, size_t size) {
    std::memset(arena, 0, sizeof *arena);
    arena->base = static_cast<unsigned char*>(memory);
    arena->size = size;
}

void* ArenaAlloc(FixedArena* arena, size_t size) {
    const int sizeClass = ClassFor(arena, size == 0 ? 1 : size);
    unsigned char* at = sizeClass < 0 ? nullptr : TakeBlock(arena, sizeClass);
    if (at == nullptr) {
        arena->failures++;
        return nullptr;
    }
    BlockHeader* header = reinterpret_cast<BlockHeader*>(at);
    header->sizeClass = uint32_t(sizeClass);
    header->mark = InUseMark;
    arena->live += BlockBytes(sizeClass);
    if (arena->live > arena->peak) arena->peak = arena->live;
    return at + HeaderBytes;
}

void ArenaFree(FixedArena* arena, void* block) {
    if (block == nullptr || !ArenaOwns(arena, block)) return;
    BlockHeader* header = HeaderOf(block);
    if (header->mark != InUseMark) return;  // freed twice: the free list stays sound
    const int sizeClass = int(header->sizeClass);
    arena->live -= BlockBytes(sizeClass);
    PushFree(arena, reinterpret_cast<unsigned char*>(header), sizeClass);
}

void* ArenaRealloc(FixedArena* arena, void* block, size_t size) {
    if (block == nullptr) return ArenaAlloc(arena, size);
    if (!ArenaOwns(arena, block) || HeaderOf(block)->mark != InUseMark) return nullptr;
    const size_t room = BlockBytes(int(HeaderOf(block)->sizeClass)) - HeaderBytes;
    if (size <= room) return block;
    void* moved = ArenaAlloc(arena, size);
    if (moved == nullptr) return nullptr;
    std::memcpy(moved, block, room);
    ArenaFree(arena, block);
    return moved;
}

bool ArenaOwns(const FixedArena* arena, const void* p) {
    const unsigned char* at = static_cast<const unsigned char*>(p);
    return at >= arena->base + HeaderBytes && at < arena->base + arena->size;
}

}  // namespace kitdraw
