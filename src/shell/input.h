// Keyboard and mouse hold counters: how many consecutive frames each key or
// button has been down. A scene sees a fresh press as a counter of exactly 1.
#pragma once

int PollKeyboard();
int PollMouse();
int GetKeyCount(unsigned int code);
int GetLeftButtonCount();
int GetRightButtonCount();
int GetMouseX();
int GetMouseY();
