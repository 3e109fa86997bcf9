#include "play/lerp.h"

#include <cstdint>

int Lerp(int a, int b, int t, int d) {
    if (d <= 0) return b;
    if (t < 0) return a;
    if (t > d) return b;
    // |(d - t) * a + t * b| <= d * 2^31 < 2^62, and the quotient is a weighted
    // mean of a and b, so it fits an int again. C++ division truncates toward 0.
    int64_t sum = int64_t(d - t) * a + int64_t(t) * b;
    return int(sum / d);
}
