// Loading pictures through the file slots: every PNG kind, divided pictures,
// damaged files, and the frame PNG functions.
#include <climits>
#include <cstring>

#include <zlib.h>

#include "draw_test_support.h"
#include "image_fixtures.h"
#include "kit/kit_files.h"

namespace {

// Each test gets a fresh TempFolder, which is removed with its handed-out files when the fixture
// is destroyed.
class ImageLoadTest : public DrawTest {
protected:
    TempFolder folder;
};

// The picture's pixel (x, y) as 0xAARRGGBB, read from the handle's table entry.
uint32_t ImagePixel(int handle, int x, int y) {
    kitdraw::ImageView view;
    // A failed lookup returns a fixed value that no case expects, so it shows up as a mismatch
    // instead of a read through an unset view.
    if (!kitdraw::LookUpImage(handle, &view)) return 0xDEADBEEF;
    // Rows are stride pixels apart, which need not equal the picture's width.
    return view.pixels[size_t(y) * view.stride + x];
}

std::vector<png_byte> Bytes(std::initializer_list<int> values) {
    std::vector<png_byte> out;
    for (int v : values) out.push_back(png_byte(v));
    return out;
}

// One PNG kind to load. want lists the expected first-row pixels, and its length sets how many
// pixels are checked.
struct KindCase {
    const char* name;
    PngPicture picture;
    std::vector<uint32_t> want;  // first row, 0xAARRGGBB
};

// Apart from the interlaced case, each picture keeps the default height of 1, so only its single
// row is checked.
std::vector<KindCase> KindCases() {
    std::vector<KindCase> cases;
    {
        KindCase c{"rgba8", {}, {0x80112233, 0xFF445566, 0x00000000}};
        c.picture.width = 3;
        c.picture.rows = {Bytes({0x11, 0x22, 0x33, 0x80, 0x44, 0x55, 0x66, 0xFF, 0, 0, 0, 0})};
        cases.push_back(c);
    }
    {
        KindCase c{"rgb8", {}, {0xFF112233, 0xFFFFFFFF}};
        c.picture.width = 2;
        c.picture.colourType = PNG_COLOR_TYPE_RGB;
        c.picture.rows = {Bytes({0x11, 0x22, 0x33, 0xFF, 0xFF, 0xFF})};
        cases.push_back(c);
    }
    {
        // Two bits per index, with transparency for the first two entries.
        KindCase c{"palette2", {}, {0x00FF0000, 0x8000FF00, 0xFF0000FF, 0xFF0000FF}};
        c.picture.width = 4;
        c.picture.colourType = PNG_COLOR_TYPE_PALETTE;
        c.picture.bitDepth = 2;
        c.picture.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
        c.picture.paletteAlpha = {0, 128};
        // At two bits per index, most significant first, this byte holds indices 0, 1, 2, 2. tRNS
        // gives index 0 alpha 0 and index 1 alpha 128. Index 2 has no tRNS entry and comes out
        // opaque, which matches want.
        c.picture.rows = {Bytes({0b00011010})};
        cases.push_back(c);
    }
    {
        KindCase c{"grey1", {}, {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}};
        c.picture.width = 3;
        c.picture.colourType = PNG_COLOR_TYPE_GRAY;
        c.picture.bitDepth = 1;
        // At one bit per pixel this gives 1, 0, 1: white, black, white. The five low bits are row
        // padding.
        c.picture.rows = {Bytes({0b10100000})};
        cases.push_back(c);
    }
    {
        KindCase c{"grey8key", {}, {0x00404040, 0xFF808080}};
        c.picture.width = 2;
        c.picture.colourType = PNG_COLOR_TYPE_GRAY;
        c.picture.greyKey = true;
        // The first pixel's grey 0x40 equals the key, so it loads with alpha 0 but keeps its
        // colour, 0x404040.
        c.picture.greyKeyValue = 0x40;
        c.picture.rows = {Bytes({0x40, 0x80})};
        cases.push_back(c);
    }
    {
        KindCase c{"greyalpha16", {}, {0x80121212, 0xFFFFFFFF}};
        c.picture.width = 2;
        c.picture.colourType = PNG_COLOR_TYPE_GRAY_ALPHA;
        c.picture.bitDepth = 16;
        // Big-endian 16-bit samples: grey 0x1212 with alpha 0x8080 must come out as 0x12 and 0x80,
        // that is 0x80121212.
        c.picture.rows = {Bytes({0x12, 0x12, 0x80, 0x80, 0xFF, 0xFF, 0xFF, 0xFF})};
        cases.push_back(c);
    }
    {
        KindCase c{"rgba16", {}, {0xFFAA5500}};
        c.picture.colourType = PNG_COLOR_TYPE_RGBA;
        c.picture.bitDepth = 16;
        // Samples 0xAAAA, 0x5555, 0x0000 and alpha 0xFFFF reduce to 0xFFAA5500.
        c.picture.rows = {Bytes({0xAA, 0xAA, 0x55, 0x55, 0, 0, 0xFF, 0xFF})};
        cases.push_back(c);
    }
    {
        // Interlaced: the coordinate pattern must come back in place.
        KindCase c{"interlaced", {}, {}};
        c.picture.width = 9;
        c.picture.height = 9;
        c.picture.colourType = PNG_COLOR_TYPE_RGB;
        c.picture.interlaced = true;
        for (int y = 0; y < 9; y++) {
            std::vector<png_byte> row;
            // Each pixel stores its own (x, y) in red and green with blue fixed at 7, so a pixel
            // put in the wrong place after de-interlacing shows a wrong value.
            for (int x = 0; x < 9; x++) row.insert(row.end(), {png_byte(x), png_byte(y), 7});
            c.picture.rows.push_back(row);
        }
        // In row 0, green is 0 and red is x.
        for (int x = 0; x < 9; x++) c.want.push_back(0xFF000007u | (uint32_t(x) << 16));
        cases.push_back(c);
    }
    return cases;
}

TEST_F(ImageLoadTest, EveryPngKindBecomesEightBitRgba) {
    for (const KindCase& c : KindCases()) {
        std::string path = folder.File(std::string(c.name) + ".png");
        ASSERT_TRUE(WritePng(path, c.picture)) << c.name;
        // A negative handle means the load failed.
        int h = LoadImageFile(path.c_str(), 0);
        ASSERT_GE(h, 0) << c.name;
        int w = 0, hgt = 0;
        EXPECT_EQ(QueryImageSize(h, &w, &hgt), 0);
        EXPECT_EQ(w, c.picture.width) << c.name;
        EXPECT_EQ(hgt, c.picture.height) << c.name;
        for (size_t x = 0; x < c.want.size(); x++)
            EXPECT_EQ(ImagePixel(h, int(x), 0), c.want[x]) << c.name << " pixel " << x;
    }
    // The interlaced picture's last row too.
    int h = LoadImageFile(folder.File("interlaced.png").c_str(), 0);
    // Loads the interlaced file again and checks pixel (5, 8) of the last row, which must read
    // R=5, G=8, B=7.
    EXPECT_EQ(ImagePixel(h, 5, 8), 0xFF050807u);
}

TEST_F(ImageLoadTest, LoadedPictureDrawsWithItsAlpha) {
    std::string path = folder.File("ball.png");
    // Transparent white, opaque red, half-alpha white and opaque green, in a 2x2 picture.
    ASSERT_TRUE(WriteRgbaPng(path, {0x00FFFFFF, 0xFFFF0000, 0x80FFFFFF, 0xFF00FF00}, 2, 2));
    int h = LoadImageFile(path.c_str(), 0);
    ASSERT_GE(h, 0);
    Fill(0x000040);
    DrawImage(10, 10, h, 1);
    // The alpha-0 pixel leaves the background unchanged.
    EXPECT_EQ(Pixel(10, 10), 0x000040u);
    EXPECT_EQ(Pixel(11, 10), 0xFF0000u);
    // The expected blend comes from ExpectedMix, not from a fixed number.
    EXPECT_EQ(Pixel(10, 11), ExpectedMix(0xFFFFFF, 0x000040, 0x80));
    EXPECT_EQ(Pixel(11, 11), 0x00FF00u);
    DrawImage(10, 10, h, 0);
    // With the last argument 0, the transparent pixel's own colour is written, so that flag
    // decides whether alpha is used.
    EXPECT_EQ(Pixel(10, 10), 0xFFFFFFu);
}

TEST_F(ImageLoadTest, DamagedFilesFailCleanly) {
    std::vector<uint32_t> pixels(16 * 16);
    // Opaque pixels that vary across the picture, so the file has real compressed data to damage.
    for (size_t i = 0; i < pixels.size(); i++) pixels[i] = 0xFF000000u | uint32_t(i * 977);
    std::string goodPath = folder.File("good.png");
    ASSERT_TRUE(WriteRgbaPng(goodPath, pixels, 16, 16));
    const std::vector<char> good = ReadBytes(goodPath);
    // Makes sure the file is long enough for the cut and flip loops to reach past the header.
    ASSERT_GT(good.size(), 60u);
    std::string path = folder.File("bad.png");

    // Cut anywhere short of its end: always refused.
    for (size_t cut = 0; cut < good.size(); cut++) {
        // Every prefix, from empty up to one byte short of the whole file, must be refused.
        WriteBytes(path, std::vector<char>(good.begin(), good.begin() + long(cut)));
        ASSERT_EQ(LoadImageFile(path.c_str(), 0), -1) << "cut at " << cut;
    }
    // Any one byte changed: refused or loaded, never a crash (the sanitizer
    // build checks the reads).
    for (size_t at = 0; at < good.size(); at++) {
        std::vector<char> bad = good;
        // XOR with a nonzero mask changes each byte in turn, one position per pass.
        bad[at] = char(bad[at] ^ 0x5A);
        WriteBytes(path, bad);
        int h = LoadImageFile(path.c_str(), 0);
        if (h >= 0) DrawImage(0, 0, h, 1);
        // Releases every handle each pass, so the many successful loads cannot fill the table.
        kitdraw::ReleaseAllImages();
    }
    // Not a PNG at all.
    WriteBytes(path, {'h', 'e', 'l', 'l', 'o'});
    EXPECT_EQ(LoadImageFile(path.c_str(), 0), -1);
    EXPECT_EQ(LoadImageFile(folder.File("missing.png").c_str(), 0), -1);
    // A null path is refused like a missing file.
    EXPECT_EQ(LoadImageFile(nullptr, 0), -1);

    // The file is still good and loads after all that.
    EXPECT_GE(LoadImageFile(goodPath.c_str(), 0), 0);
}

// The IHDR chunk of a PNG with the given size and a correct CRC.
std::vector<char> PngWithSize(const std::vector<char>& good, uint32_t width, uint32_t height) {
    // Offsets follow the PNG layout: an 8-byte signature, then IHDR's length, with its type at 12,
    // width at 16 and height at 20.
    std::vector<char> bad = good;
    auto put32 = [&](size_t at, uint32_t v) {
        // Writes big-endian, most significant byte first.
        for (int i = 0; i < 4; i++) bad[at + i] = char(v >> (24 - 8 * i));
    };
    put32(16, width);
    put32(20, height);
    // The CRC covers the chunk type and the 13 data bytes, 17 bytes from offset 12, and is stored
    // right after them at 29. With it correct, only the size can be the reason for refusal.
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(bad.data() + 12), 17);
    put32(29, uint32_t(crc));
    return bad;
}

TEST_F(ImageLoadTest, AbsurdDimensionsAreRefused) {
    std::string goodPath = folder.File("small.png");
    ASSERT_TRUE(WriteRgbaPng(goodPath, std::vector<uint32_t>(4, 0xFFFFFFFF), 2, 2));
    const std::vector<char> good = ReadBytes(goodPath);
    std::string path = folder.File("huge.png");
    // Each size has a side above 4096 or a zero side; the 0x7FFFFFFF pair also makes the pixel
    // count huge.
    struct Size { uint32_t w, h; } sizes[] = {{100000, 100000}, {4097, 1}, {1, 4097}, {0x7FFFFFFF, 0x7FFFFFFF}, {0, 5}};
    for (const Size& s : sizes) {
        WriteBytes(path, PngWithSize(good, s.w, s.h));
        EXPECT_EQ(LoadImageFile(path.c_str(), 0), -1) << s.w << "x" << s.h;
    }
    // The same rewrite with the true size still loads: the test's CRC is right.
    WriteBytes(path, PngWithSize(good, 2, 2));
    // Proves the rewrite itself makes a valid file, so the refusals above come from the sizes.
    EXPECT_GE(LoadImageFile(path.c_str(), 0), 0);
}

TEST_F(ImageLoadTest, DividedPicturesCutLeftToRightThenDown) {
    // 13 x 7 pixels, the coordinate pattern; 3 across, 2 down, cells of 4 x 3
    // (the spare column and row are not used).
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 7; y++)
        for (int x = 0; x < 13; x++) pixels.push_back(0xFF000000u | (uint32_t(x) << 16) | (uint32_t(y) << 8));
    std::string path = folder.File("sheet.png");
    ASSERT_TRUE(WriteRgbaPng(path, pixels, 13, 7));

    int handles[7];
    std::fill(handles, handles + 7, 12345);
    // Arguments: total 5, 3 across, 2 down, cells of 4x3. Only handles[0..4] may be written.
    EXPECT_EQ(LoadDividedImage(path.c_str(), 5, 3, 2, 4, 3, handles, 0), 0);
    for (int i = 0; i < 5; i++) {
        ASSERT_GE(handles[i], 0) << i;
        for (int j = 0; j < i; j++) EXPECT_NE(handles[i], handles[j]);
        int w = 0, h = 0;
        QueryImageSize(handles[i], &w, &h);
        EXPECT_EQ(w, 4);
        EXPECT_EQ(h, 3);
        // Cell i sits in column i%3 and row i/3; for example cell 4 starts at sheet (4, 3).
        const uint32_t x0 = uint32_t(i % 3) * 4, y0 = uint32_t(i / 3) * 3;
        EXPECT_EQ(ImagePixel(handles[i], 0, 0), 0xFF000000u | (x0 << 16) | (y0 << 8)) << i;
        EXPECT_EQ(ImagePixel(handles[i], 3, 2), 0xFF000000u | ((x0 + 3) << 16) | ((y0 + 2) << 8)) << i;
    }
    // The entry past total keeps its preset value.
    EXPECT_EQ(handles[5], 12345);  // beyond total: untouched

    // A cell draws only its own pixels.
    DrawImage(100, 100, handles[4], 0);
    EXPECT_EQ(LitPixels() > 0, true);
    // Cell 4's top-left pixel is sheet (4, 3), with no alpha on the screen.
    EXPECT_EQ(Pixel(100, 100), (4u << 16) | (3u << 8));
    EXPECT_EQ(Pixel(103, 102), (7u << 16) | (5u << 8));
    // One pixel past the cell's right edge and one below it stay black, though the sheet has
    // pixels there.
    EXPECT_EQ(Pixel(104, 100), 0u);
    EXPECT_EQ(Pixel(100, 103), 0u);
    // A part of a cell is relative to the cell and stays inside it.
    ClearScreen(nullptr);
    // Asks for a 10x10 part starting at cell (2, 1). It is clipped to the cell's 2x2 remainder,
    // and its first pixel is sheet (6, 4).
    DrawImagePart(100, 100, 2, 1, 10, 10, handles[4], 0, 0);
    EXPECT_EQ(LitPixels(), 2 * 2);
    EXPECT_EQ(Pixel(100, 100), (6u << 16) | (4u << 8));
}

TEST_F(ImageLoadTest, DividedPicturesThatCannotBeCutFailWhole) {
    std::string path = folder.File("sheet.png");
    ASSERT_TRUE(WriteRgbaPng(path, std::vector<uint32_t>(11 * 6, 0xFFFFFFFF), 11, 6));
    struct Case { int total, xnum, ynum, w, h; } cases[] = {
        {6, 3, 2, 4, 3},    // needs 12 x 6: the picture is a column short
        {3, 1, 3, 11, 3},   // needs 11 x 9
        {7, 3, 2, 3, 3},    // more cells than the grid has
        {2, 0, 2, 3, 3}, {2, 2, -1, 3, 3}, {2, 2, 1, 0, 3}, {2, 2, 1, 3, -3},
        {2, INT_MAX, 2, INT_MAX, 1},
    };
    for (const Case& c : cases) {
        int handles[8];
        std::fill(handles, handles + 8, 777);
        EXPECT_EQ(LoadDividedImage(path.c_str(), c.total, c.xnum, c.ynum, c.w, c.h, handles, 0), -1)
            << c.total << " " << c.xnum << " " << c.ynum << " " << c.w << " " << c.h;
        // On failure every one of the total entries is set to -1, and the entry after them is
        // untouched.
        for (int i = 0; i < c.total; i++) EXPECT_EQ(handles[i], -1);
        EXPECT_EQ(handles[c.total], 777);
    }
    int handles[2] = {5, 5};
    EXPECT_EQ(LoadDividedImage(folder.File("missing.png").c_str(), 2, 2, 1, 3, 3, handles, 0), -1);
    // A missing file also sets each handle to -1.
    EXPECT_EQ(handles[0], -1);
    EXPECT_EQ(handles[1], -1);
    EXPECT_EQ(LoadDividedImage(path.c_str(), 0, 1, 1, 3, 3, handles, 0), -1);
    // A null handle array is refused.
    EXPECT_EQ(LoadDividedImage(path.c_str(), 1, 1, 1, 3, 3, nullptr, 0), -1);
    // The exact fit works.
    EXPECT_EQ(LoadDividedImage(path.c_str(), 2, 1, 2, 11, 3, handles, 0), 0);
}

TEST_F(ImageLoadTest, FullTableRefusesNewPictures) {
    std::string path = folder.File("one.png");
    ASSERT_TRUE(WriteRgbaPng(path, {0xFFFFFFFF}, 1, 1));
    int made = 0;
    uint32_t pixel = 0xFFFFFFFF;
    while (kitdraw::CreateImageFromPixels(&pixel, 1, 1) >= 0) made++;
    EXPECT_EQ(made, kitdraw::ImageTableSize);
    EXPECT_EQ(LoadImageFile(path.c_str(), 0), -1);
    int handles[2];
    EXPECT_EQ(LoadDividedImage(path.c_str(), 1, 1, 1, 1, 1, handles, 0), -1);
    kitdraw::ReleaseAllImages();
    // Once the table is emptied, the next load gets handle 0.
    EXPECT_EQ(LoadImageFile(path.c_str(), 0), 0);
}

// --- Loading through replaced file slots ----------------------------------

struct SlotLog {
    // file holds the bytes the fake slots serve; position is the read offset into it.
    std::vector<char> file;
    int64_t position = 0;
    std::string openedPath;
    int openArgs[3] = {-9, -9, -9};
    int opens = 0, closes = 0;
    bool failRead = false;
};
// Global because the fake slots are plain function pointers with no context argument.
SlotLog Log;

// Returns 0, the failed-open value, when no bytes are set; otherwise it returns 0x7000 and resets
// position to 0.
int FakeOpen(const char* path, int cacheFlag, int unused, int asyncFlag) {
    Log.opens++;
    Log.openedPath = path;
    Log.openArgs[0] = cacheFlag;
    Log.openArgs[1] = unused;
    Log.openArgs[2] = asyncFlag;
    Log.position = 0;
    return Log.file.empty() ? 0 : 0x7000;
}
int FakeClose(int handle) {
    // Counts only closes of the handle FakeOpen returned.
    Log.closes += handle == 0x7000;
    return 0;
}
int64_t FakeTell(int) { return Log.position; }
int FakeSeek(int, int64_t offset, int origin) {
    // Origin 2 measures from the end, 1 from the current position, and anything else from the
    // start.
    Log.position = (origin == 2 ? int64_t(Log.file.size()) : origin == 1 ? Log.position : 0) + offset;
    return 0;
}
int FakeRead(void* buffer, uint32_t size, uint32_t count, int) {
    // All or nothing: a request larger than the bytes left, or failRead, returns 0 and leaves
    // position as it was. The product is taken in 64 bits so it cannot overflow.
    if (Log.failRead || int64_t(size) * count > int64_t(Log.file.size()) - Log.position) return 0;
    std::memcpy(buffer, Log.file.data() + Log.position, size_t(size) * count);
    Log.position += int64_t(size) * count;
    return int(count);
}

class SlotTest : public ImageLoadTest {
protected:
    // Saves the real table, clears Log and installs the fakes. Slots not assigned stay at
    // FileFunctions' default values.
    void SetUp() override {
        ImageLoadTest::SetUp();
        saved = FileFunctionTable;
        Log = SlotLog{};
        FileFunctionTable = FileFunctions{};
        FileFunctionTable.open = FakeOpen;
        FileFunctionTable.close = FakeClose;
        FileFunctionTable.tell = FakeTell;
        FileFunctionTable.seek = FakeSeek;
        FileFunctionTable.read = FakeRead;
    }
    void TearDown() override {
        // Restores the saved table so later tests use the real slots again.
        FileFunctionTable = saved;
        ImageLoadTest::TearDown();
    }
    FileFunctions saved;
};

TEST_F(SlotTest, PicturesComeThroughTheFileSlots) {
    std::string path = folder.File("served.png");
    ASSERT_TRUE(WriteRgbaPng(path, {0xFF102030, 0xFF405060}, 2, 1));
    Log.file = ReadBytes(path);
    // The path need not exist on disk; every byte comes from Log.file.
    int h = LoadImageFile("data/image/back.png", 0);
    ASSERT_GE(h, 0);
    EXPECT_EQ(Log.openedPath, "data/image/back.png");
    // The loader opens with arguments 0, 1, 0.
    EXPECT_EQ(Log.openArgs[0], 0);
    EXPECT_EQ(Log.openArgs[1], 1);
    EXPECT_EQ(Log.openArgs[2], 0);
    EXPECT_EQ(Log.opens, 1);
    EXPECT_EQ(Log.closes, 1);
    EXPECT_EQ(ImagePixel(h, 1, 0), 0xFF405060u);

    // A failed read still closes the file.
    Log.failRead = true;
    EXPECT_EQ(LoadImageFile("data/image/back.png", 0), -1);
    EXPECT_EQ(Log.closes, 2);
    // A failed open (0) is a failed load.
    Log.file.clear();
    EXPECT_EQ(LoadImageFile("data/image/back.png", 0), -1);
    // An open that returned 0 is not closed, so closes stays at 2.
    EXPECT_EQ(Log.closes, 2);
}

TEST_F(SlotTest, MissingSlotsFailTheLoad) {
    // A missing read slot fails the load even when open would succeed.
    FileFunctionTable.read = nullptr;
    Log.file = {'x'};
    EXPECT_EQ(LoadImageFile("a.png", 0), -1);
    FileFunctionTable = FileFunctions{};
    // With every slot unset, the load fails.
    EXPECT_EQ(LoadImageFile("a.png", 0), -1);
    int handles[1];
    EXPECT_EQ(LoadDividedImage("a.png", 1, 1, 1, 1, 1, handles, 0), -1);
    // The divided load still sets its handle to -1.
    EXPECT_EQ(handles[0], -1);
}

// --- The frame as a PNG ------------------------------------------------------

TEST_F(ImageLoadTest, FrameSavesAndLoadsBack) {
    for (int y = 0; y < KitScreenHeight; y++)
        for (int x = 0; x < KitScreenWidth; x++)
            KitFramePixels()[y * KitScreenWidth + x] = uint32_t(x * 7919 + y * 104729) & 0xFFFFFF;
    // The 640 and 480 literals assume that screen size; the width and height checks below confirm
    // it.
    std::vector<uint32_t> before(KitFramePixels(), KitFramePixels() + 640 * 480);
    std::string path = folder.File("frame.png");
    ASSERT_EQ(KitSaveFramePng(path.c_str()), 0);
    std::vector<uint32_t> loaded(640 * 480);
    int w = 0, h = 0;
    ASSERT_EQ(KitLoadPngPixels(path.c_str(), loaded.data(), int(loaded.size()), &w, &h), 0);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    // The round trip must be exact for every pixel.
    EXPECT_TRUE(loaded == before);
    // Too small a buffer: refused, the size still told.
    EXPECT_EQ(KitLoadPngPixels(path.c_str(), loaded.data(), 100, &w, &h), -1);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(KitLoadPngPixels(folder.File("none.png").c_str(), loaded.data(), 100, &w, &h), -1);
    // A missing file reports a width of 0.
    EXPECT_EQ(w, 0);
    // A path through a folder that does not exist cannot be written, so the save returns -1.
    EXPECT_EQ(KitSaveFramePng((folder.Path() + "/no/such/folder.png").c_str()), -1);
}

}  // namespace
