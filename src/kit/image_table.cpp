// Image handles: loading pictures whole or cut into cells, and looking them up
// for drawing.
#include "kit/image_table.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "kit/image_png.h"
#include "kit/file_whole.h"
#include "kit/kit.h"
#include "kit/load_report.h"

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

// Picture files are decoded straight into one region of address space, taken
// in order and given back all at once when every image is released. The region
// asks for huge pages, so that its memory comes in 2 MB at a time: the few
// megabytes a loading pass decodes would otherwise be faulted in 4 KB page by
// page, which on a virtual machine costs more than decoding them. Where the
// region cannot be had, or is full, pictures come from the heap.
constexpr size_t HugePageBytes = size_t(2) << 20;
constexpr size_t RegionBytes = size_t(256) << 20;  // address space, used only as pictures need it
constexpr size_t RegionAlign = 64;

struct PictureRegion {
    char* mapping = nullptr;  // as mmap gave it, HugePageBytes longer than the region
    char* start = nullptr;    // aligned to a huge page
    size_t used = 0;
    bool failed = false;      // mmap refused once: the heap serves until all is released
};
PictureRegion Region;

bool InRegion(const void* block) {
    const char* at = static_cast<const char*>(block);
    return Region.start && at >= Region.start && at < Region.start + RegionBytes;
}

// The address sanitizer checks reads and writes against each heap block's
// bounds; it cannot see the pictures' bounds inside the region, so its builds
// keep every picture on the heap.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool PicturesOnHeap = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool PicturesOnHeap = true;
#else
constexpr bool PicturesOnHeap = false;
#endif
#else
constexpr bool PicturesOnHeap = false;
#endif

void* TakeFromRegion(size_t bytes) {
    if (PicturesOnHeap) return std::malloc(bytes);
    if (!Region.start && !Region.failed) {
        void* mapping = mmap(nullptr, RegionBytes + HugePageBytes, PROT_READ | PROT_WRITE,
                             MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (mapping == MAP_FAILED) {
            Region.failed = true;
        } else {
            Region.mapping = static_cast<char*>(mapping);
            uintptr_t aligned = (reinterpret_cast<uintptr_t>(mapping) + HugePageBytes - 1) & ~(HugePageBytes - 1);
            Region.start = reinterpret_cast<char*>(aligned);
            Region.used = 0;
            // A hint: without huge pages the region works as well, page by page.
            madvise(Region.start, RegionBytes, MADV_HUGEPAGE);
        }
    }
    size_t rounded = (bytes + RegionAlign - 1) & ~(RegionAlign - 1);
    if (Region.start && rounded >= bytes && rounded <= RegionBytes - Region.used) {
        void* block = Region.start + Region.used;
        Region.used += rounded;
        return block;
    }
    return std::malloc(bytes);
}

// The last picture taken goes back to the region at once; any other stays
// taken until all is released.
void GiveToRegion(void* block) {
    if (!InRegion(block)) {
        std::free(block);
        return;
    }
    char* at = static_cast<char*>(block);
    for (const Picture& p : Pictures) {
        char* other = reinterpret_cast<char*>(p.pixels);
        if (other && InRegion(other) && other > at) return;
    }
    Region.used = size_t(at - Region.start);
}

// Gives the region's memory back to the system once no picture is in it.
void ReleaseRegion() {
    if (Region.mapping) munmap(Region.mapping, RegionBytes + HugePageBytes);
    Region = PictureRegion{};
}

constexpr PixelStore RegionStore = {TakeFromRegion, GiveToRegion};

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

// Loads a picture file into a free picture slot; -1 on any failure, with why
// in *why.
int LoadPicture(const char* path, const char** why) {
    PrepareTable();
    int slot = FreePictureSlot();
    *why = "too many images";
    if (slot < 0) return -1;
    int64_t size = 0;
    uint8_t* data = KitReadWholeFile(path, MaxPictureFileBytes, &size, why);
    if (!data) return -1;
    int width = 0, height = 0;
    uint32_t* pixels = DecodePng(data, size_t(size), &width, &height, &RegionStore);
    std::free(data);
    *why = "damaged";
    if (!pixels) return -1;
    Pictures[slot] = Picture{pixels, width, height};
    return slot;
}

void DropPicture(int slot) {
    uint32_t* pixels = Pictures[slot].pixels;
    Pictures[slot] = Picture{nullptr, 0, 0};
    GiveToRegion(pixels);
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
        if (Pictures[i].pixels && !InRegion(Pictures[i].pixels)) std::free(Pictures[i].pixels);
        Pictures[i] = Picture{nullptr, 0, 0};
        Images[i].picture = -1;
    }
    ReleaseRegion();
}

}  // namespace kitdraw

using namespace kitdraw;

// The flag is not used: the picture is read and decoded at once.
int LoadImageFile(const char* path, int /*flag*/) {
    PrepareTable();
    const char* why = "too many images";
    int picture = HandlesFree(1) ? LoadPicture(path, &why) : -1;
    if (picture < 0) {
        KitReportLoadFailure(path, why);
        return -1;
    }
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
    const bool layoutFits = xnum >= 1 && ynum >= 1 && cellWidth >= 1 && cellHeight >= 1 &&
                            int64_t(total) <= int64_t(xnum) * ynum &&
                            int64_t(xnum) * cellWidth <= MaxImageSide && int64_t(ynum) * cellHeight <= MaxImageSide;
    const char* why = layoutFits ? "too many images" : "no such cell layout";
    int picture = layoutFits && HandlesFree(total) ? LoadPicture(path, &why) : -1;
    if (picture >= 0 && (xnum * cellWidth > Pictures[picture].width || ynum * cellHeight > Pictures[picture].height)) {
        DropPicture(picture);
        picture = -1;
        why = "smaller than its cells";
    }
    if (picture < 0) {
        KitReportLoadFailure(path, why);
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
