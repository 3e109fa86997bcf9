// A fresh temporary working folder for a test, with a `data` link to the game's
// data, so files the game writes (ranking.dat) stay out of the build folder.
#pragma once

#include <string>

class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::string previous_;
};
