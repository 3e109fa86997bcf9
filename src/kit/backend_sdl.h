// Pieces of the SDL back end kept apart from its window code.
#pragma once

struct SDL_Window;

// Gives the window the game's icon (resource 1000: data/image/icon.png) when
// the picture is there; nothing otherwise.
void KitSdlSetWindowIcon(SDL_Window* window, int resourceId);
