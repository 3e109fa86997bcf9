// The game from data.arc: the build's archive of data/ beside the executable,
// with no loose data folder, loads every picture, sound and script from it and
// draws the same title frame as the game on the loose folder; a damaged one is
// named with its damage.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archive/archive_paths.h"
#include "archive/archive_slots.h"
#include "archive/archive_table.h"
#include "common/game/game_runner.h"
#include "kit/kit_headless.h"
#include "menus/bonus.h"
#include "platform/platform.h"
#include "shell/common_images.h"
#include "shell/sound_bank.h"

namespace {

namespace fs = std::filesystem;

std::string FakeExe;  // Windows form

int FakeExecutablePath(char* buffer, int size) {
    if (static_cast<int>(FakeExe.size()) + 1 > size) return 0;
    std::memcpy(buffer, FakeExe.c_str(), FakeExe.size() + 1);
    return static_cast<int>(FakeExe.size());
}

struct GameFolder {
    std::string path;
    GameFolder() {
        char templ[] = "/tmp/vantrel-arcgame-XXXXXX";
        if (mkdtemp(templ)) path = templ;
    }
    ~GameFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

struct Loaded {
    std::vector<uint32_t> title;  // the frame once the title has faded in
    bool allImages = true;
    bool allSounds = true;
    int filesLeftOpen = -1;
    std::string bonusTexts;  // the six bonus pages, as the line reader read them
    std::string errors;      // what the game wrote to stderr
};

// Runs the game as if its executable lay in folder, until the title stands.
Loaded RunFrom(const std::string& folder) {
    Loaded out;
    char saved[4096];
    if (!getcwd(saved, sizeof saved)) return out;
    PlatformFunctions savedCalls = PlatformCalls;
    FakeExe = "Z:" + folder + "/vantrel";
    for (char& c : FakeExe) c = c == '/' ? '\\' : c;
    PlatformCalls.getExecutablePath = FakeExecutablePath;
    // Nothing of an earlier run is remembered: archives and the lookup cache.
    EnterArchiveLayerLock();
    for (int i = 0; i < OpenArchiveLimit; i++) {
        if (OpenArchiveTable[i]) OpenArchiveTable[i]->refCount = 0;
    }
    ReleaseUnusedArchives();
    LeaveArchiveLayerLock();
    CachedPrefixLength = 0;
    int clock = 0;
    testing::internal::CaptureStderr();
    RunGameHeadless(
        [&](int frame) {
            KitHeadlessSetMilliseconds(clock);
            clock += 16;
            if (frame == 150) {
                out.title.assign(KitFramePixels(), KitFramePixels() + 640 * 480);
                out.allImages = BackImage != -1 && ButtonImages[0] != -1 && ButtonImages[1] != -1;
                for (int d : DigitImages) out.allImages = out.allImages && d != -1;
                for (unsigned id = 0; id < 10; id++) out.allSounds = out.allSounds && GetSoundEffectHandle(id) != -1;
                out.allSounds = out.allSounds && GetCurrentMusic() != -1;
                out.allImages = out.allImages && BonusImage != -1 && BonusMainFrameImage != -1;
                out.filesLeftOpen = OpenFileCount;
                out.bonusTexts.assign(reinterpret_cast<const char*>(BonusPages), sizeof BonusPages);
            }
        },
        151);
    out.errors = testing::internal::GetCapturedStderr();
    PlatformCalls = savedCalls;
    if (chdir(saved) != 0) out.title.clear();
    return out;
}

// The lines of what was written.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(text.substr(at, end - at));
    return lines;
}

// What the loading writes when no data file can be found, sorted: a line for
// each file of data/ but the window's icon, which is no game data.
std::vector<std::string> NotFoundLines() {
    std::vector<std::string> expected;
    const std::string data = std::string(VANTREL_SOURCE_DIR) + "/data";
    for (const auto& file : fs::recursive_directory_iterator(data)) {
        std::string path = "data/" + fs::relative(file.path(), data).string();
        if (file.is_regular_file() && path != "data/image/icon.png")
            expected.push_back("cannot load " + path + ": not found");
    }
    std::sort(expected.begin(), expected.end());
    return expected;
}

TEST(DataArchive, GamePlaysFromDataArcAsFromLooseFiles) {
    const std::string built = std::string(VANTREL_BINARY_DIR) + "/data.arc";
    ASSERT_TRUE(fs::exists(built)) << "the build packs data/ into data.arc";

    GameFolder loose;
    fs::create_directory_symlink(std::string(VANTREL_SOURCE_DIR) + "/data", loose.path + "/data");
    Loaded fromLoose = RunFrom(loose.path);
    ASSERT_EQ(fromLoose.title.size(), 640u * 480u);
    ASSERT_TRUE(fromLoose.allImages && fromLoose.allSounds);
    EXPECT_EQ(fromLoose.errors, "");

    GameFolder packed;
    fs::copy_file(built, packed.path + "/data.arc");
    ASSERT_FALSE(fs::exists(packed.path + "/data"));
    Loaded fromArchive = RunFrom(packed.path);
    EXPECT_TRUE(fromArchive.allImages);
    EXPECT_TRUE(fromArchive.allSounds);
    EXPECT_EQ(fromArchive.errors, "");
    EXPECT_EQ(fromArchive.filesLeftOpen, 0);
    EXPECT_TRUE(fromArchive.title == fromLoose.title) << "the title frame differs";
    // The scripts: the bonus pages read line by line from the archive.
    ASSERT_NE(fromLoose.bonusTexts[0], 0);
    EXPECT_TRUE(fromArchive.bonusTexts == fromLoose.bonusTexts);
    // The archive answered for data\: its folder is the one cached.
    EXPECT_NE(std::string(CachedArchivePath).find("DATA.ARC"), std::string::npos);

    // Neither folder nor archive: nothing loads, and the frame shows it.
    GameFolder empty;
    Loaded fromNothing = RunFrom(empty.path);
    EXPECT_FALSE(fromNothing.allImages);
    EXPECT_FALSE(fromNothing.title == fromLoose.title);
    // ... and stderr names every file the loading missed, once.
    std::vector<std::string> named = Lines(fromNothing.errors);
    std::sort(named.begin(), named.end());
    EXPECT_EQ(named, NotFoundLines());
}

// A data.arc that is there but damaged, as an interrupted copy leaves it, is
// named first with its damage; the files it would have held are then missing.
// An intact one says nothing.
TEST(DataArchive, ADamagedDataArcIsNamedWithItsDamage) {
    const std::string built = std::string(VANTREL_BINARY_DIR) + "/data.arc";
    ASSERT_TRUE(fs::exists(built)) << "the build packs data/ into data.arc";
    std::vector<char> whole(fs::file_size(built));
    {
        std::ifstream in(built, std::ios::binary);
        ASSERT_TRUE(in.read(whole.data(), std::streamsize(whole.size())));
    }
    std::vector<char> header = whole;
    for (int i = 0; i < 64; i++) header[size_t(i)] = char(header[size_t(i)] ^ 0x5A);
    const struct {
        const char* what;
        std::vector<char> bytes;
        const char* line;  // the archive's line, or null for none
    } cases[] = {
        {"intact", whole, nullptr},
        {"cut to half its size", std::vector<char>(whole.begin(), whole.begin() + long(whole.size() / 2)),
         "cannot use data.arc: damaged (cut short)"},
        {"its first 64 bytes changed", header, "cannot use data.arc: damaged (its header)"},
        {"empty", {}, "cannot use data.arc: damaged (empty)"},
    };
    for (const auto& c : cases) {
        GameFolder folder;
        {
            std::ofstream out(folder.path + "/data.arc", std::ios::binary);
            out.write(c.bytes.data(), std::streamsize(c.bytes.size()));
        }
        const std::vector<std::string> lines = Lines(RunFrom(folder.path).errors);
        if (c.line == nullptr) {
            EXPECT_TRUE(lines.empty()) << c.what << ": " << lines.size() << " lines, the first " << lines[0];
            continue;
        }
        ASSERT_FALSE(lines.empty()) << c.what;
        // First, as the first file looked for finds it, and once.
        EXPECT_EQ(lines[0], c.line) << c.what;
        std::vector<std::string> rest(lines.begin() + 1, lines.end());
        std::sort(rest.begin(), rest.end());
        EXPECT_EQ(rest, NotFoundLines()) << c.what;
    }
}

}  // namespace
