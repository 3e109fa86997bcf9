// Image handles: loading pictures whole or cut into cells, and looking them up
// for drawing.
#include "kit/image_table.h"

#include <cstdlib>
#include <cstring>

#include "kit/image_png.h"
#include "kit/file_whole.h"
#include "kit/kit.h"

namespace kitdraw {

namespace {

// A decoded picture; cells of a divided picture point into the same one.
struct Picture {
    uint32_t* pixels;  // null: slot free
    int width;
    int height;
};

struct ImageEntry {
    int picture;  // index into Pictures, -1: handle free
    int x, y, width, height;
};

// Largest picture file read into memory before decoding.
constexpr int64_t MaxPictureFileBytes = int64_t(64) << 20;

Picture Pictures[ImageTableSize];
ImageEntry Images[ImageTableSize];
bool TableReady = false;

void PrepareTable() {
    if (TableReady) return;
    for (ImageEntry& e : Images) e.picture = -1;
    TableReady = true;
}

int FreePictureSlot() {
    for (int i = 0; i < ImageTableSize; i++)
        if (!Pictures[i].pixels) return i;
    return -1;
}

// Whether count handles are free; the caller then takes them in order.
bool HandlesFree(int count) {
    int free = 0;
    for (int i = 0; i < ImageTableSize && free < count; i++)
        if (Images[i].picture < 0) free++;
    return free >= count;
}

int TakeHandle(int picture, int x, int y, int width, int height) {
    for (int i = 0; i < ImageTableSize; i++) {
        if (Images[i].picture < 0) {
            Images[i] = ImageEntry{picture, x, y, width, height};
            return i;
        }
    }
    return -1;
}

// Loads a picture file into a free picture slot; -1 on any failure.
int LoadPicture(const char* path) {
    PrepareTable();
    int slot = FreePictureSlot();
    if (slot < 0) return -1;
    int64_t size = 0;
    uint8_t* data = KitReadWholeFile(path, MaxPictureFileBytes, &size);
    if (!data) return -1;
    int width = 0, height = 0;
    uint32_t* pixels = DecodePng(data, size_t(size), &width, &height);
    std::free(data);
    if (!pixels) return -1;
    Pictures[slot] = Picture{pixels, width, height};
    return slot;
}

void DropPicture(int slot) {
    std::free(Pictures[slot].pixels);
    Pictures[slot] = Picture{nullptr, 0, 0};
}

}  // namespace

bool LookUpImage(int handle, ImageView* view) {
    if (handle < 0 || handle >= ImageTableSize || !TableReady) return false;
    const ImageEntry& e = Images[handle];
    if (e.picture < 0) return false;
    const Picture& p = Pictures[e.picture];
    view->pixels = p.pixels + size_t(e.y) * p.width + e.x;
    view->width = e.width;
    view->height = e.height;
    view->stride = p.width;
    return true;
}

int CreateImageFromPixels(const uint32_t* pixels, int width, int height) {
    PrepareTable();
    if (!pixels || width < 1 || height < 1 || width > MaxImageSide || height > MaxImageSide)
        return -1;
    int slot = FreePictureSlot();
    if (slot < 0 || !HandlesFree(1)) return -1;
    size_t bytes = size_t(width) * height * sizeof(uint32_t);
    uint32_t* copy = static_cast<uint32_t*>(std::malloc(bytes));
    if (!copy) return -1;
    std::memcpy(copy, pixels, bytes);
    Pictures[slot] = Picture{copy, width, height};
    return TakeHandle(slot, 0, 0, width, height);
}

void ReleaseAllImages() {
    PrepareTable();
    for (int i = 0; i < ImageTableSize; i++) {
        if (Pictures[i].pixels) DropPicture(i);
        Images[i].picture = -1;
    }
}

}  // namespace kitdraw

using namespace kitdraw;

// The flag is not used: the picture is read and decoded at once.
int LoadImageFile(const char* path, int /*flag*/) {
    PrepareTable();
    if (!HandlesFree(1)) return -1;
    int picture = LoadPicture(path);
    if (picture < 0) return -1;
    const Picture& p = Pictures[picture];
    return TakeHandle(picture, 0, 0, p.width, p.height);
}

// The cells are cellWidth x cellHeight, xnum to a row, numbered left to right
// and then top to bottom; total may be less than xnum * ynum (the last cells
// are then not taken). A picture smaller than the grid fails as a whole.
int LoadDividedImage(const char* path, int total, int xnum, int ynum, int cellWidth,
                     int cellHeight, int* handles, int /*flag*/) {
    if (!handles || total < 1) return -1;
    for (int i = 0; i < total; i++) handles[i] = -1;
    PrepareTable();
    if (xnum < 1 || ynum < 1 || cellWidth < 1 || cellHeight < 1) return -1;
    if (int64_t(total) > int64_t(xnum) * ynum || !HandlesFree(total)) return -1;
    if (int64_t(xnum) * cellWidth > MaxImageSide || int64_t(ynum) * cellHeight > MaxImageSide)
        return -1;
    int picture = LoadPicture(path);
    if (picture < 0) return -1;
    const Picture& p = Pictures[picture];
    if (xnum * cellWidth > p.width || ynum * cellHeight > p.height) {
        DropPicture(picture);
        return -1;
    }
    for (int i = 0; i < total; i++) {
        handles[i] = TakeHandle(picture, (i % xnum) * cellWidth, (i / xnum) * cellHeight,
                                cellWidth, cellHeight);
    }
    return 0;
}

int QueryImageSize(int handle, int* width, int* height) {
    ImageView view;
    if (!LookUpImage(handle, &view)) return -1;
    if (width) *width = view.width;
    if (height) *height = view.height;
    return 0;
}
