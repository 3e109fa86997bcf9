/*
 * Helpers shared by the title and bonus menus: advancing a fade or idle clock without overflow,
 * testing a click against a button, and drawing a button with its caption centred.
 */
#include "menus/menu_buttons.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "kit/kit.h"
#include "shell/common_images.h"

int AdvanceMenuTimer(int timer, int elapsed) {
    // The sum is taken in 64 bits so it cannot overflow before the clamp. For example, timer
    // INT_MAX - 5 plus elapsed 10 gives INT_MAX.
    int64_t sum = int64_t(timer) + elapsed;
    if (sum > INT_MAX) return INT_MAX;
    if (sum < INT_MIN) return INT_MIN;
    return int(sum);
}

bool InMenuButton(int x, int y, int left, int top) {
    return x >= left && x <= left + 150 && y >= top && y <= top + 40;
}

void DrawMenuButton(int left, int top, int cx, int cy, const char* caption, bool highlighted) {
    DrawImage(left, top, ButtonImages[highlighted ? 1 : 0], 0);
    int width = MeasureText(caption, static_cast<int>(std::strlen(caption)), 0);
    // Both halvings truncate toward zero, as C's integer division does.
    DrawTextAt(cx - width / 2, cy - QueryFontSize() / 2, caption, PackColor(0, 0, 0), 0);
}
