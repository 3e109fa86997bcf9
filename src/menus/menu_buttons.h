// What the title and the bonus pages share: their fades' clock, the hit box of
// a 150 x 40 button and its centred caption.
#pragma once

constexpr int MenuFadeDuration = 1000;

// timer + elapsed, held at the int's upper end: a frame after a long stall
// (elapsed close to 2^31) must not wrap a scene's clock round to a negative time.
int AdvanceMenuTimer(int timer, int elapsed);

// A button placed at (left, top) takes clicks from left to left + 150 and from
// top to top + 40, both inclusive: one pixel beyond its picture to the right
// and below.
bool InMenuButton(int x, int y, int left, int top);

// A button's picture, opaque, in its normal or highlighted state, with its
// caption in black centred on (cx, cy).
void DrawMenuButton(int left, int top, int cx, int cy, const char* caption, bool highlighted);
