// Pieces of the SDL back end kept apart from its window code.
#pragma once

#include <cstdint>

struct SDL_Window;

// Gives the window the game's icon (resource 1000: data/image/icon.png) when
// the picture is there; nothing otherwise.
void KitSdlSetWindowIcon(SDL_Window* window, int resourceId);

// The icon's pixels (0xAARRGGBB, from malloc; the caller frees them), or null
// when resourceId is not the game's icon or its picture cannot be read. The
// picture is the program's own resource, not game data: it is read straight
// from disk at KitInit, before the game hands over the archive key, and never
// through the file slots that lead to the archive reader.
uint32_t* KitLoadIconPixels(int resourceId, int* width, int* height);
