// Frame pacing without a retrace wait: deadlines 1/60 s apart, no catching up
// after a long frame.
#include <gtest/gtest.h>

#include "kit/clock_pacing.h"

namespace {
constexpr int64_t Ms = 1000000;

TEST(FramePacer, SleepsToTheNextSixtiethOfASecond) {
    KitFramePacer pacer;
    KitPacerReset(&pacer, 0, 0);
    ASSERT_EQ(pacer.period, 1000000000ll / 60);
    const int64_t t0 = 1000 * Ms;
    EXPECT_EQ(KitPacerNext(&pacer, t0), 0);                        // the first frame sets the beat
    EXPECT_EQ(KitPacerNext(&pacer, t0 + 2 * Ms), t0 + pacer.period);  // a quick frame waits
    // Deadlines follow the beat, not the wake-ups, so the rate stays 60.
    EXPECT_EQ(KitPacerNext(&pacer, t0 + pacer.period + 1 * Ms), t0 + 2 * pacer.period);
    // A frame that finished late but within a period sleeps not at all and
    // keeps the beat.
    EXPECT_EQ(KitPacerNext(&pacer, t0 + 3 * pacer.period + 1 * Ms), 0);
    EXPECT_EQ(KitPacerNext(&pacer, t0 + 3 * pacer.period + 3 * Ms), t0 + 4 * pacer.period);
}

TEST(FramePacer, ALongStallStartsAFreshBeatInsteadOfRacing) {
    KitFramePacer pacer;
    KitPacerReset(&pacer, 0, 0);
    const int64_t t0 = 50 * Ms;
    KitPacerNext(&pacer, t0);
    const int64_t late = t0 + 500 * Ms;  // the loading frame, say
    EXPECT_EQ(KitPacerNext(&pacer, late), 0);
    EXPECT_EQ(KitPacerNext(&pacer, late + 1 * Ms), late + pacer.period);
}

TEST(FramePacer, ARetraceWaitOfAFasterDisplayIsNotHeldBack) {
    struct Case {
        int vsync, refresh;
        int64_t period;
    } cases[] = {{1, 144, 1000000000ll / 144}, {1, 60, 1000000000ll / 60}, {1, 0, 1000000000ll / 60},
                 {0, 144, 1000000000ll / 60}, {1, 1000, 1000000000ll / 60}};
    for (const Case& c : cases) {
        KitFramePacer pacer;
        KitPacerReset(&pacer, c.vsync, c.refresh);
        EXPECT_EQ(pacer.period, c.period) << c.vsync << " " << c.refresh;
    }
}
}  // namespace
