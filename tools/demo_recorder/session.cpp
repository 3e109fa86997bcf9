/*
 * Sets up and tears down the headless game the recorder checks with, keeping the scratch folder
 * and the starting working folder in file-level strings. StartCheckSession must run first: it
 * makes the folder under /tmp, links the repository's image, se and bgm folders into its data/,
 * changes into it and starts the kit; EndCheckSession shuts the kit down, returns to the old
 * folder and deletes the scratch tree.
 */
#include "demo_recorder/session.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "kit/kit.h"
#include "kit/kit_headless.h"
#include "platform/platform.h"
#include "shell/sound_bank.h"

namespace {
std::string Scratch;
std::string Previous;
}  // namespace

bool StartCheckSession(const std::string& repoRoot) {
    char templ[] = "/tmp/vantrel-recorder-XXXXXX";
    if (mkdtemp(templ) == nullptr) return false;
    Scratch = templ;
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) != nullptr) Previous = cwd;
    std::error_code ec;
    // The link targets must be absolute, since a relative target would be read from the link's own
    // folder.
    std::string root = std::filesystem::absolute(repoRoot, ec).string();
    std::filesystem::create_directories(Scratch + "/data/demo", ec);
    for (const char* sub : {"image", "se", "bgm"}) {
        // Errors from making data/demo and the links go into ec and do not stop the start; only
        // mkdtemp, chdir and the kit can fail it.
        std::filesystem::create_directory_symlink(root + "/data/" + sub, Scratch + "/data/" + sub, ec);
    }
    if (chdir(Scratch.c_str()) != 0) return false;
    // The ranking file does not exist here: its default is made without asking.
    PlatformCalls.messageBox = [](void*, const char*, const char*, unsigned int) { return 1; };
    KitUseHeadless(1);
    SetWindowTitle("Vantrel demo recorder");
    if (KitInit() == -1) return false;
    LoadSounds();
    return true;
}

void EndCheckSession() {
    KitShutdown();
    if (!Previous.empty() && chdir(Previous.c_str()) != 0) std::perror("chdir");
    std::error_code ec;
    if (!Scratch.empty()) std::filesystem::remove_all(Scratch, ec);
}

std::string CheckDataFolder() { return Scratch + "/data"; }

bool WriteBytes(const std::string& path, const std::string& bytes) {
    // Opening truncates an existing file; the result reports the stream state after the write.
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

bool ReadBytes(const std::string& path, std::string* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    *bytes = s.str();
    return true;
}
