// Integer linear interpolation: every movement, fade and blend of the game
// goes through this one function so that they all round the same way.
#pragma once

// From a to b over the duration d at time t: b when d <= 0, a when t < 0, b when
// t > d, else ((d - t) * a + t * b) / d truncated toward zero. Any ints are
// accepted; the arithmetic is 64-bit, so extreme script values cannot overflow.
int Lerp(int a, int b, int t, int d);
