// Sleep(ms) on POSIX; Sleep(0) gives up the rest of the time slice.
#include <sched.h>
#include <time.h>

#include <cerrno>

#include "platform/posix_calls.h"

void PosixSleep(int milliseconds) {
    if (milliseconds <= 0) {
        sched_yield();
        return;
    }
    struct timespec left;
    left.tv_sec = milliseconds / 1000;
    left.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}
