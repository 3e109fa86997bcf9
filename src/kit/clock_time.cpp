// The millisecond counter and the local date and time.
#include "kit/clock_time.h"

#include <time.h>

#include "kit/backend.h"
#include "kit/kit_files.h"
#include "kit/kit.h"

namespace {
// -1 marks an unset origin; KitClockMilliseconds sets it on its first call if KitClockStart has
// not run.
int64_t Origin = -1;
}

int64_t KitMonotonicNanoseconds() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void KitClockStart() { Origin = KitMonotonicNanoseconds(); }

int KitClockMilliseconds() {
    if (Origin < 0) Origin = KitMonotonicNanoseconds();
    // Whole milliseconds, truncated: 2,999,999 ns elapsed gives 2.
    int64_t ms = (KitMonotonicNanoseconds() - Origin) / 1000000;
    // The counter runs to 2^31 - 1 and starts again at 0.
    return static_cast<int>(ms & 0x7FFFFFFF);
}

int QueryMilliseconds(int) { return KitCurrentBackend().milliseconds(); }

int QueryLocalDateTime(DateRecord* out) {
    if (out == nullptr) return -1;
    // A date fixed for a headless test takes precedence over the system clock.
    if (const DateRecord* fixed = KitHeadlessDate()) {
        *out = *fixed;
        return 0;
    }
    // The current Unix time goes through the file-time form to fill the record; that conversion's
    // result is returned.
    return KitFileTimeToDate(KitFileTimeFromUnix(time(nullptr), 0), out);
}
