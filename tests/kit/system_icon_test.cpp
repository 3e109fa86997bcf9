// The window icon is the program's own picture: KitInit reads it from disk
// before the game hands over the archive key, so it must not pass through the
// file slots, where the archive reader would look for it in keyed archives.
#include <cstdlib>

#include <gtest/gtest.h>

#include "kit/backend_sdl.h"
#include "kit/kit_files.h"

namespace {

int SlotOpens = 0;

int CountingOpen(const char*, int, int, int) {
    ++SlotOpens;
    return 0;
}

TEST(WindowIcon, IsReadFromDiskWithoutTheFileSlots) {
    FileFunctions saved = FileFunctionTable;
    FileFunctionTable.open = CountingOpen;
    SlotOpens = 0;
    int width = 0, height = 0;
    uint32_t* pixels = KitLoadIconPixels(1000, &width, &height);  // data/ beside the tests
    FileFunctionTable = saved;

    EXPECT_EQ(SlotOpens, 0);
    ASSERT_NE(pixels, nullptr);
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
    std::free(pixels);
}

TEST(WindowIcon, OnlyResource1000IsAnIcon) {
    int width = 0, height = 0;
    EXPECT_EQ(KitLoadIconPixels(1, &width, &height), nullptr);
}

}  // namespace
