// Which cell of the shared button picture a frame shows at a button's place,
// judged by the pixel at the button's left middle, where no caption reaches.
#pragma once

#include <cstdint>

// The pixel that judges the cell (0 normal, 1 highlighted), drawn at the
// brightness (255 full). The frame is left as it was.
uint32_t ButtonCellPixel(int cell, int brightness = 255);

// 0 or 1 for the cell the frame shows at the button whose top-left is (left,
// top), drawn at the brightness; -1 for neither.
int ButtonShown(int left, int top, int brightness = 255);
