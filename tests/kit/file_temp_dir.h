// A fresh folder per test (mkdtemp), removed afterwards, with the working
// directory put back as it was: file tests never write into the source tree.
#pragma once

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

struct FileTestFolder {
    std::string path;     // POSIX, absolute, no trailing '/'
    std::string savedCwd;

    FileTestFolder() {
        char cwd[PATH_MAX];
        if (getcwd(cwd, sizeof cwd)) savedCwd = cwd;
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/vantrel-files-XXXXXX";
        char* made = mkdtemp(pattern.data());
        if (made) {
            // The real path, so that it compares with what the system reports.
            char real[PATH_MAX];
            path = realpath(made, real) ? real : made;
        }
        EXPECT_FALSE(path.empty()) << "mkdtemp failed";
    }

    ~FileTestFolder() {
        if (!savedCwd.empty() && chdir(savedCwd.c_str()) != 0) std::perror("chdir back");
        if (!path.empty()) {
            nftw(path.c_str(),
                 [](const char* p, const struct stat*, int, struct FTW*) { return std::remove(p); },
                 16, FTW_DEPTH | FTW_PHYS);
        }
    }

    FileTestFolder(const FileTestFolder&) = delete;
    FileTestFolder& operator=(const FileTestFolder&) = delete;

    std::string At(const std::string& relative) const { return path + "/" + relative; }

    void MakeFolder(const std::string& relative) const {
        ASSERT_EQ(mkdir(At(relative).c_str(), 0755), 0) << relative;
    }

    void Write(const std::string& relative, const std::string& bytes) const {
        std::FILE* f = std::fopen(At(relative).c_str(), "wb");
        ASSERT_NE(f, nullptr) << relative;
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
        ASSERT_EQ(std::fclose(f), 0);
    }

    std::string Read(const std::string& relative) const {
        std::string bytes;
        if (std::FILE* f = std::fopen(At(relative).c_str(), "rb")) {
            char chunk[4096];
            size_t n;
            while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
            std::fclose(f);
        }
        return bytes;
    }

    void Enter() const { ASSERT_EQ(chdir(path.c_str()), 0); }

    // The folder in the game's Windows form: "Z:\tmp\vantrel-files-abc".
    std::string Windows() const {
        std::string w = "Z:" + path;
        for (char& c : w) if (c == '/') c = '\\';
        return w;
    }
};
