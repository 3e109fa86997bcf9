// Colour packing, draw brightness and blend mode.
#include "kit/draw_state.h"
#include "kit/kit.h"

namespace kitdraw {

DrawSettings Settings = {255, 255, 255, 255, true, false};

static int Clamp255(int v) {
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

}  // namespace kitdraw

using namespace kitdraw;

unsigned int PackColor(int r, int g, int b) {
    return (unsigned(Clamp255(r)) << 16) | (unsigned(Clamp255(g)) << 8) | unsigned(Clamp255(b));
}

int SetBrightness(int r, int g, int b) {
    Settings.brightR = uint32_t(Clamp255(r));
    Settings.brightG = uint32_t(Clamp255(g));
    Settings.brightB = uint32_t(Clamp255(b));
    Settings.fullBright = r >= 255 && g >= 255 && b >= 255;
    return 0;
}

// Mode 0 draws opaque; mode 1 blends with param/255 (clamped to 0..255). Other
// modes are not offered: -1 and the state is left as it was.
int SetBlend(int mode, int param) {
    if (mode != 0 && mode != 1) return -1;
    Settings.blendParam = mode == 1 ? uint32_t(Clamp255(param)) : 255;
    // Blending at 255 is opaque drawing; it takes the plain paths.
    Settings.blending = Settings.blendParam < 255;
    return 0;
}
