// The plain disk slots that FileFunctionTable holds from the start: handles,
// bad handles, the sound loader's way of reading a whole file, the directory
// slots.
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kit/file_temp_dir.h"
#include "kit/kit_files.h"
#include "platform/platform.h"

namespace {

// Each test gets a folder holding Data/Sound.wav, 16 bytes, and works from inside it.
class PlainSlots : public ::testing::Test {
protected:
    void SetUp() override {
        dir.MakeFolder("Data");
        dir.Write("Data/Sound.wav", "RIFF....WAVEfmt ");
        dir.Enter();
    }
    FileTestFolder dir;
    // The tests call the plain slots directly, not through FileFunctionTable.
    const FileFunctions& slots = KitPlainFileFunctions;
};

// The table compares byte for byte with the plain slots.
TEST_F(PlainSlots, TheTableStartsWithThePlainSlots) {
    EXPECT_EQ(0, std::memcmp(&FileFunctionTable, &KitPlainFileFunctions, sizeof FileFunctionTable));
}

TEST_F(PlainSlots, ReadsAWholeFileTheWayTheSoundLoaderDoes) {
    // Origin 2 is the end, so seek then tell gives the size, 16. The seek with origin 0 goes back
    // to the start before reading the whole file as one element.
    int h = slots.open("data\\SOUND.WAV", 0, 1, 0);
    ASSERT_NE(h, 0);
    EXPECT_EQ(slots.seek(h, 0, 2), 0);
    int64_t size = slots.tell(h);
    EXPECT_EQ(size, 16);
    EXPECT_EQ(slots.seek(h, 0, 0), 0);
    char buffer[16];
    EXPECT_EQ(slots.read(buffer, static_cast<uint32_t>(size), 1, h), 1);
    EXPECT_EQ(std::string(buffer, 16), "RIFF....WAVEfmt ");
    // A read that stops exactly at the end leaves the flag clear; only the next read sets it.
    EXPECT_EQ(slots.atEnd(h), 0);
    EXPECT_EQ(slots.read(buffer, 1, 1, h), 0);
    EXPECT_EQ(slots.atEnd(h), -1);  // exactly -1: the kit's one-character read relies on it
    EXPECT_EQ(slots.isReady(h), 1);
    EXPECT_EQ(slots.read(buffer, 0, 1, h), 0);
    EXPECT_EQ(slots.close(h), 0);
}

TEST_F(PlainSlots, HandlesThatNameNoOpenFileGiveMinusOne) {
    // Open reports failure as 0, so 0 is never a handle.
    EXPECT_EQ(slots.open("data\\missing.wav", 0, 1, 0), 0);
    int h = slots.open("data/sound.wav", 0, 1, 0);
    ASSERT_NE(h, 0);
    EXPECT_EQ(slots.close(h), 0);
    char b[4];
    // These are a handle just closed, 0, negative values and values past the table. Every slot
    // refuses each of them, read included.
    for (int bad : {h, 0, -1, 257, INT_MIN, static_cast<int>(0xF0000000u)}) {
        EXPECT_EQ(slots.close(bad), -1) << bad;
        EXPECT_EQ(slots.tell(bad), -1) << bad;
        EXPECT_EQ(slots.seek(bad, 0, 0), -1) << bad;
        EXPECT_EQ(slots.read(b, 1, 1, bad), -1) << bad;
        EXPECT_EQ(slots.atEnd(bad), -1) << bad;
        EXPECT_EQ(slots.isReady(bad), -1) << bad;
    }
}

// The loop opens files until open returns 0. The 10000 bound stops the loop if the table never
// fills.
TEST_F(PlainSlots, AFullTableRefusesAndACloseMakesRoom) {
    std::vector<int> handles;
    for (;;) {
        int h = slots.open("data/sound.wav", 0, 1, 0);
        if (h == 0) break;
        handles.push_back(h);
        ASSERT_LT(handles.size(), 10000u);
    }
    EXPECT_EQ(handles.size(), 256u);
    for (int h : handles) EXPECT_NE(h, 0);
    EXPECT_EQ(slots.close(handles[100]), 0);
    int again = slots.open("data/sound.wav", 0, 1, 0);
    // Closing handle 100 frees its slot, and the next open takes the lowest free slot, which is
    // that one.
    EXPECT_EQ(again, handles[100]);  // the lowest free slot
    handles[100] = again;
    for (int h : handles) EXPECT_EQ(slots.close(h), 0);
}

TEST_F(PlainSlots, DirectorySlotsWorkInWindowsForm) {
    char saved[256];
    EXPECT_EQ(slots.getDir(saved), 0);
    EXPECT_EQ(std::string(saved), dir.Windows());
    // The folder was written as Data, yet "DATA" finds it, and getDir then shows the name as it is
    // on disk.
    EXPECT_EQ(slots.changeDir("DATA"), 0);
    char inside[256];
    slots.getDir(inside);
    EXPECT_EQ(std::string(inside), dir.Windows() + "\\Data");
    EXPECT_EQ(slots.changeDir("no such folder"), 0);  // the result is always 0
    EXPECT_EQ(slots.changeDir(saved), 0);
    slots.getDir(inside);
    EXPECT_STREQ(inside, saved);
}

// The stub reports that the folder needs 300 bytes, more than the 256-byte buffer. The buffer is
// prefilled with '#' so that a byte left by the stub would show. The real calls are put back for
// later tests.
TEST_F(PlainSlots, AFolderTooLongForTheBufferReadsAsEmpty) {
    PlatformFunctions real = PlatformCalls;
    PlatformCalls.getCurrentDirectory = [](int size, char* buffer) {
        if (size > 0) buffer[0] = 0;
        return 300;  // the size a longer folder would need
    };
    char buffer[256];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(slots.getDir(buffer), 0);
    PlatformCalls = real;
    EXPECT_EQ(buffer[0], 0);
}

}  // namespace
