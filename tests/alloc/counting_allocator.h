// A counting allocator for the whole test program: malloc and its kin (and so
// operator new, which calls malloc) are replaced by ones that count while
// counting is on and keep where each counted allocation came from.
#pragma once

#include <cstddef>

void AllocCountStart();
void AllocCountStop();
long AllocCount();
// Allocations made while set are not counted (a call that may allocate by its
// nature, like opening a file through the archive reader).
void AllocCountPause(bool paused);
// Writes each distinct call stack of the counted allocations to stderr, with
// how many allocations it made.
void AllocCountPrintStacks(int max);
