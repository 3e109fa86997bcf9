#include "kit/clock_pacing.h"

#include <time.h>

#include <cerrno>

#include "kit/clock_time.h"

void KitPacerReset(KitFramePacer* pacer, int vsync, int refreshRate) {
    int rate = 60;
    // A renderer that waits for the retrace sets the pace itself; the deadline
    // then only stops a retrace wait that does not really wait, at the display's
    // own rate so that it never holds a real one back.
    if (vsync && refreshRate > 60 && refreshRate <= 240) rate = refreshRate;
    pacer->period = 1000000000ll / rate;
    pacer->deadline = 0;
}

int64_t KitPacerNext(KitFramePacer* pacer, int64_t now) {
    if (pacer->deadline == 0 || now - pacer->deadline > pacer->period) {
        pacer->deadline = now + pacer->period;
        return 0;
    }
    int64_t wake = now < pacer->deadline ? pacer->deadline : 0;
    pacer->deadline += pacer->period;
    return wake;
}

void KitPacerWait(KitFramePacer* pacer) {
    int64_t wake = KitPacerNext(pacer, KitMonotonicNanoseconds());
    if (wake == 0) return;
    timespec ts;
    ts.tv_sec = static_cast<time_t>(wake / 1000000000);
    ts.tv_nsec = static_cast<long>(wake % 1000000000);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}
