// malloc, calloc, realloc and the aligned allocators defined here take the
// place of the C library's for every library of the program (the executable's
// symbols come first); they forward to glibc's own entry points. Only the
// game's thread is counted: the audio thread of a real device is not run by
// the headless kit, and other threads are not the frame loop.
#include "counting_allocator.h"

#include <execinfo.h>
#include <malloc.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* p);
}

extern "C" char __executable_start;
extern "C" char etext;

namespace {

constexpr int KeptStacks = 256;
constexpr int StackDepth = 24;
constexpr int OwnFrames = 3;  // Keep, Note and the allocator itself

std::atomic<bool> Counting{false};
std::atomic<long> Count{0};
pthread_t CountedThread;
thread_local int Paused = 0;
thread_local int InsideCount = 0;  // backtrace itself may allocate
// Each distinct place that allocated, with how often it did.
void* Stacks[KeptStacks][StackDepth];
int StackSizes[KeptStacks];
long StackCounts[KeptStacks];
int KeptCount = 0;

// The place of an allocation is the first return address in the program's
// own code, above the libraries it went through (fontconfig, libpng, ...).
void* Place(void* const* stack, int size) {
    for (int i = OwnFrames; i < size; ++i) {
        const char* a = static_cast<const char*>(stack[i]);
        if (a >= &__executable_start && a < &etext) return stack[i];
    }
    return nullptr;
}

void Keep() {
    void* stack[StackDepth];
    int size = backtrace(stack, StackDepth);
    Count.fetch_add(1);
    void* place = Place(stack, size);
    for (int i = 0; i < KeptCount; ++i) {
        if (Place(Stacks[i], StackSizes[i]) == place) {
            ++StackCounts[i];
            return;
        }
    }
    if (KeptCount == KeptStacks) return;
    std::memcpy(Stacks[KeptCount], stack, sizeof stack);
    StackSizes[KeptCount] = size;
    StackCounts[KeptCount] = 1;
    ++KeptCount;
}

void Note() {
    if (!Counting.load(std::memory_order_relaxed) || Paused != 0 || InsideCount != 0) return;
    if (!pthread_equal(pthread_self(), CountedThread)) return;
    InsideCount = 1;
    Keep();
    InsideCount = 0;
}

}  // namespace

extern "C" {

void* malloc(size_t size) {
    Note();
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) {
    Note();
    return __libc_calloc(count, size);
}

void* realloc(void* p, size_t size) {
    Note();
    return __libc_realloc(p, size);
}

void free(void* p) { __libc_free(p); }

void* memalign(size_t alignment, size_t size) {
    Note();
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) {
    Note();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size) {
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    Note();
    void* p = __libc_memalign(alignment, size);
    if (p == nullptr) return ENOMEM;
    *out = p;
    return 0;
}

}  // extern "C"

void AllocCountStart() {
    // The first backtrace loads the unwinder, which allocates: do it now.
    void* warm[4];
    backtrace(warm, 4);
    CountedThread = pthread_self();
    Count = 0;
    KeptCount = 0;
    Counting = true;
}

void AllocCountStop() { Counting = false; }

long AllocCount() { return Count.load(); }

void AllocCountPause(bool paused) { Paused += paused ? 1 : -1; }

void AllocCountPrintStacks(int max) {
    for (int i = 0; i < KeptCount && i < max; ++i) {
        char header[64];
        int length = std::snprintf(header, sizeof header, "--- %ld allocations from\n", StackCounts[i]);
        ssize_t ignored = write(2, header, static_cast<size_t>(length));
        (void)ignored;
        backtrace_symbols_fd(Stacks[i], StackSizes[i], 2);
    }
}
