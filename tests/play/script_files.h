// A working folder of its own for the script loaders: data/tutorial_script.txt
// and data/demo/demoN.txt written by the test, the pictures linked from the
// game's data. The kit runs headless so that its line reader is open.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "kit/kit.h"
#include "kit/kit_headless.h"
#include "platform/platform.h"

class ScriptFiles : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = PlatformCalls;
        PlatformCalls.messageBox = [](void*, const char*, const char*, unsigned int) { return 1; };
        char templ[] = "/tmp/vantrel-script-XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        folder_ = templ;
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        previous_ = cwd;
        std::filesystem::create_directories(folder_ + "/data/demo");
        std::filesystem::create_directory_symlink(VANTREL_SOURCE_DIR "/data/image", folder_ + "/data/image");
        ASSERT_EQ(chdir(folder_.c_str()), 0);
        KitUseHeadless(1);
        SetWindowTitle("Vantrel script test");
        ASSERT_NE(KitInit(), -1);
    }

    void TearDown() override {
        KitShutdown();
        if (chdir(previous_.c_str()) != 0) std::perror("chdir back");
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        PlatformCalls = saved_;
    }

    // Writes a file below the working folder, bytes as given.
    void Write(const std::string& relative, const std::string& bytes) {
        FILE* f = std::fopen((folder_ + "/" + relative).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }

    void Remove(const std::string& relative) { std::filesystem::remove(folder_ + "/" + relative); }

    // n ball lines "i,i%4" (keys 0..n-1), each ended by CR LF.
    static std::string BallLines(int n) {
        std::string s;
        for (int i = 0; i < n; i++) s += std::to_string(i) + "," + std::to_string(i % 4) + "\r\n";
        return s;
    }

    std::string folder_;
    std::string previous_;
    PlatformFunctions saved_{};
};
