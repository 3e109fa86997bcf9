// The draw brightness of a scene's fade, shared by every scene that fades.
#pragma once

// Phase 1 fades in (0 to 255 over the duration), phase 2 fades out (255 to 0);
// phase 0 leaves the brightness as it is.
void SetFadeBrightness(int phase, int timer, int duration);
