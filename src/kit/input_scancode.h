// SDL scancodes to the kit's key codes (DirectInput scan codes).
#pragma once

// The kit key code of an SDL scancode, or 0 for a key the kit has no code for.
int KitScancodeToKeyCode(int sdlScancode);
