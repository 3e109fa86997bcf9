/*
 * Turns a fade's phase and timer into one grey level for all three channels.
 */
#include "shell/fade.h"

#include "kit/kit.h"
#include "play/lerp.h"

void SetFadeBrightness(int phase, int timer, int duration) {
    if (phase != 1 && phase != 2) return;
    int v = phase == 1 ? Lerp(0, 255, timer, duration) : Lerp(255, 0, timer, duration);
    SetBrightness(v, v, v);
}
