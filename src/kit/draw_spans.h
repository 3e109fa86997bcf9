// The inner loops of drawing: one row (span) of pixels put onto the frame by
// the formula of draw_state.h, several pixels at a time where the processor
// offers it (SSE2 on x86-64, always there), one at a time elsewhere. Both give
// the same pixels bit for bit: every step is integer arithmetic whose
// intermediate values fit in 16 bits, and x / 255 rounded is computed as
// ((x + 128) * 257) >> 16, which equals Div255(x) for every 0 <= x <= 255 * 255.
//
// dst points at the first frame pixel, src at the source pixel that goes there
// (0xAARRGGBB; the alpha byte is used only where a span honours it), n > 0.
// The brightness and blend are those of Settings at the call.
#pragma once

#include <cstdint>

namespace kitdraw {

// Opaque source pixels under the current brightness and blend (the picture's
// alpha ignored).
void OpaqueSpan(uint32_t* dst, const uint32_t* src, int n);

// Source pixels with their own alpha, under the current brightness and blend.
void AlphaSpan(uint32_t* dst, const uint32_t* src, int n);

// One colour (already shaded) with a coverage byte per pixel as its alpha,
// under the current blend: text.
void CoverageSpan(uint32_t* dst, const uint8_t* coverage, int n, uint32_t colour);

// One colour (already shaded) at one alpha (already under the blend): boxes.
void FillSpan(uint32_t* dst, int n, uint32_t colour, uint32_t alpha);

}  // namespace kitdraw
