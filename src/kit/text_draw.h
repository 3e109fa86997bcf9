// Text drawn somewhere other than the frame: the kit's own windows (its
// message box) draw with the game's font and text engine.
#pragma once

#include <cstdint>

namespace kitdraw {

// Draws text[0..length) (Shift-JIS, up to a zero byte) in colour (0x00RRGGBB)
// on width x height pixels, row by row, with the text cell's top-left at
// (x, y), at full brightness and opaque whatever the game has set. 0, or -1
// when there is no font (nothing is drawn then) or no canvas.
int DrawTextOnCanvas(uint32_t* pixels, int width, int height, int x, int y, const char* text, int length,
                     uint32_t colour);

}  // namespace kitdraw
