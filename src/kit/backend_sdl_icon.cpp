// The window icon: resource 1000 is the game's own picture data/image/icon.png,
// made by our data generator and decoded by the kit's PNG loader with its
// alpha. Without the picture the window keeps SDL's default icon.
#include <SDL2/SDL.h>

#include <cstdint>
#include <cstdlib>

#include "kit/backend_sdl.h"
#include "kit/file_whole.h"
#include "kit/image_png.h"
#include "kit/kit_files.h"

uint32_t* KitLoadIconPixels(int resourceId, int* width, int* height) {
    if (resourceId != 1000) return nullptr;
    int64_t size = 0;
    uint8_t* file = KitReadWholeFileWith(KitPlainFileFunctions, "data/image/icon.png", 16ll << 20, &size, nullptr);
    if (file == nullptr) return nullptr;
    uint32_t* pixels = kitdraw::DecodePng(file, static_cast<size_t>(size), width, height);
    std::free(file);
    return pixels;
}

void KitSdlSetWindowIcon(SDL_Window* window, int resourceId) {
    if (window == nullptr) return;
    int width = 0, height = 0;
    uint32_t* pixels = KitLoadIconPixels(resourceId, &width, &height);
    if (pixels == nullptr) return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceFrom(pixels, width, height, 32, width * 4, 0x00FF0000, 0x0000FF00,
                                                    0x000000FF, 0xFF000000);
    if (surface != nullptr) {
        SDL_SetWindowIcon(window, surface);  // SDL keeps its own copy
        SDL_FreeSurface(surface);
    }
    std::free(pixels);
}
