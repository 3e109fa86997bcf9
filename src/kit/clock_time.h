// The kit's monotonic clock, shared by the millisecond counter, the frame pacer
// and the silent sound clock.
#pragma once

#include <cstdint>

struct DateRecord;

int64_t KitMonotonicNanoseconds();
// Sets the origin of the SDL back end's millisecond counter (KitInit).
void KitClockStart();
// Milliseconds since KitClockStart (or the first call), as the 31-bit counter.
int KitClockMilliseconds();
// The date a test set through KitHeadlessSetDateTime, or null.
const DateRecord* KitHeadlessDate();
