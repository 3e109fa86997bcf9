// Frame pacing for PresentFrame: where the display's retrace does not hold the
// loop back (no vsync, as on a virtual display), the loop sleeps to the next
// 1/60 s deadline.
#pragma once

#include <cstdint>

struct KitFramePacer {
    int64_t period;     // nanoseconds between deadlines
    int64_t deadline;   // the next one; 0 before the first frame
};

// vsync: whether the renderer waits for the retrace; refreshRate: the display's
// rate in Hz (0 when unknown).
void KitPacerReset(KitFramePacer* pacer, int vsync, int refreshRate);
// The time to sleep until after a frame shown at now (0: no sleep), moving the
// deadline on. A loop that fell more than a period behind starts afresh
// instead of racing to catch up.
int64_t KitPacerNext(KitFramePacer* pacer, int64_t now);
// KitPacerNext on the monotonic clock, sleeping as it says.
void KitPacerWait(KitFramePacer* pacer);
