// The input calls go to the back end in use.
#include "kit/backend.h"
#include "kit/kit.h"

int ReadAllKeys(char* keyStates256) { return KitCurrentBackend().readAllKeys(keyStates256); }
int ReadMouseButtons() { return KitCurrentBackend().readMouseButtons(); }
int QueryMousePosition(int* x, int* y) { return KitCurrentBackend().queryMousePosition(x, y); }
int IsWindowActive() { return KitCurrentBackend().isWindowActive(); }
