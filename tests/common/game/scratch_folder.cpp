/*
 * Creates a temporary folder under /tmp, links data in it to the source data, and enters it; the
 * destructor goes back and removes the folder.
 */
#include "common/game/scratch_folder.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

ScratchFolder::ScratchFolder() {
    char templ[] = "/tmp/vantrel-test-XXXXXX";
    if (mkdtemp(templ) != nullptr) path_ = templ;
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) != nullptr) previous_ = cwd;
    std::error_code ignored;
    std::filesystem::create_directory_symlink(VANTREL_SOURCE_DIR "/data", path_ + "/data", ignored);
    // Clearing path_ on a failed chdir keeps the destructor from deleting anything.
    if (!path_.empty() && chdir(path_.c_str()) != 0) path_.clear();
}

ScratchFolder::~ScratchFolder() {
    if (!previous_.empty() && chdir(previous_.c_str()) != 0) return;
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}
