// The loaders' report on stderr: each picture, sound or script that cannot be
// loaded is named once with why, and nothing is written for what loads.
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "draw_test_support.h"
#include "image_fixtures.h"

namespace {

class LoadReportTest : public DrawTest {
protected:
    TempFolder folder;
    std::string goodPicture;  // 16 x 16

    void SetUp() override {
        DrawTest::SetUp();
        goodPicture = folder.File("good.png");
        ASSERT_TRUE(WriteRgbaPng(goodPicture, std::vector<uint32_t>(16 * 16, 0xFF336699u), 16, 16));
        EnableLoadFailureReport(1);
    }
    void TearDown() override {
        EnableLoadFailureReport(0);
        DrawTest::TearDown();
    }

    // What the loads write to stderr.
    static std::string Stderr(const std::function<void()>& loads) {
        testing::internal::CaptureStderr();
        loads();
        return testing::internal::GetCapturedStderr();
    }
};

TEST_F(LoadReportTest, EachFileThatCannotBeLoadedIsNamedWithWhy) {
    const std::vector<char> good = ReadBytes(goodPicture);
    const std::string cut = folder.File("cut.png");
    WriteBytes(cut, std::vector<char>(good.begin(), good.begin() + long(good.size() / 2)));
    const std::string empty = folder.File("empty.png");
    WriteBytes(empty, {});
    const std::string noise = folder.File("noise.wav");
    WriteBytes(noise, {'n', 'o', 't', ' ', 'a', ' ', 's', 'o', 'u', 'n', 'd'});
    const std::string folderPicture = folder.File("folder.png");
    ASSERT_EQ(mkdir(folderPicture.c_str(), 0700), 0);
    const std::string missing = folder.Path() + "/missing.png";
    const std::string missingText = folder.Path() + "/missing.txt";
    // Files that are there but are no regular files: a link to a device, and
    // a pipe (whose open must not wait for a writer).
    const std::string device = folder.File("device.png");
    ASSERT_EQ(symlink("/dev/null", device.c_str()), 0);
    const std::string pipe = folder.File("pipe.txt");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    int cells[4];

    struct Case {
        const char* what;
        std::function<bool()> load;  // true when the loader failed
        std::string line;            // the one line expected
    };
    const Case cases[] = {
        {"a missing picture", [&] { return LoadImageFile(missing.c_str(), 0) == -1; }, missing + ": not found"},
        {"a picture cut short", [&] { return LoadImageFile(cut.c_str(), 0) == -1; }, cut + ": damaged"},
        {"an empty file", [&] { return LoadImageFile(empty.c_str(), 0) == -1; }, empty + ": empty"},
        {"a folder where a picture should be", [&] { return LoadImageFile(folderPicture.c_str(), 0) == -1; },
         folderPicture + ": Is a directory"},
        {"a picture smaller than its cells",
         [&] { return LoadDividedImage(goodPicture.c_str(), 4, 2, 2, 10, 10, cells, 0) == -1; },
         goodPicture + ": smaller than its cells"},
        {"a divided picture that is missing",
         [&] { return LoadDividedImage(missing.c_str(), 4, 2, 2, 8, 8, cells, 0) == -1; }, missing + ": not found"},
        {"a sound that is no sound", [&] { return LoadSoundFile(noise.c_str(), 1, 0) == -1; }, noise + ": damaged"},
        {"a missing script", [&] { return FileRead_openPath(missingText.c_str(), 0) == 0; },
         missingText + ": not found"},
        {"a picture that is a link to a device", [&] { return LoadImageFile(device.c_str(), 0) == -1; },
         device + ": not a regular file"},
        {"a script that is a pipe", [&] { return FileRead_openPath(pipe.c_str(), 0) == 0; },
         pipe + ": not a regular file"},
    };
    for (const Case& c : cases) {
        EnableLoadFailureReport(1);  // forgets the files named so far
        bool failed = false;
        EXPECT_EQ(Stderr([&] { failed = c.load(); }), "cannot load " + c.line + "\n") << c.what;
        EXPECT_TRUE(failed) << c.what;
    }
    rmdir(folderPicture.c_str());
}

TEST_F(LoadReportTest, NothingIsWrittenForFilesThatLoadNorTwiceForOneFile) {
    const std::string missing = folder.Path() + "/missing.png";
    int cells[4];
    EXPECT_EQ(Stderr([&] {
                  EXPECT_GE(LoadImageFile(goodPicture.c_str(), 0), 0);
                  EXPECT_EQ(LoadDividedImage(goodPicture.c_str(), 4, 2, 2, 8, 8, cells, 0), 0);
              }),
              "");
    // Two loaders that share a missing picture name it once.
    EXPECT_EQ(Stderr([&] {
                  LoadImageFile(missing.c_str(), 0);
                  LoadDividedImage(missing.c_str(), 4, 2, 2, 8, 8, cells, 0);
              }),
              "cannot load " + missing + ": not found\n");
    // Switched off, the loaders say nothing.
    EnableLoadFailureReport(0);
    EXPECT_EQ(Stderr([&] { LoadImageFile(missing.c_str(), 0); }), "");
}

}  // namespace
