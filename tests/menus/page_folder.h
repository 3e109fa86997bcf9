// A working folder of its own for loading bonus pages that a test writes: the
// game's pictures are linked in, data/omake holds only the files written.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "menus/bonus.h"

class PageFolder {
public:
    PageFolder() {
        char templ[] = "/tmp/vantrel-pages-XXXXXX";
        if (mkdtemp(templ) != nullptr) path_ = templ;
        EXPECT_FALSE(path_.empty());
        std::error_code ignored;
        std::filesystem::create_directories(path_ + "/data/omake", ignored);
        std::filesystem::create_directory_symlink(VANTREL_SOURCE_DIR "/data/image", path_ + "/data/image",
                                                  ignored);
    }
    ~PageFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    PageFolder(const PageFolder&) = delete;
    PageFolder& operator=(const PageFolder&) = delete;

    // data/omake/omake<number>.txt with exactly these bytes.
    void Write(int number, const std::string& bytes) const {
        std::ofstream out(path_ + "/data/omake/omake" + std::to_string(number) + ".txt", std::ios::binary);
        out << bytes;
        EXPECT_TRUE(out.good());
    }

    // LoadBonusPages with this folder as the working directory.
    void Load() const {
        char previous[4096];
        ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
        ASSERT_EQ(chdir(path_.c_str()), 0);
        LoadBonusPages();
        ASSERT_EQ(chdir(previous), 0);
    }

private:
    std::string path_;
};
