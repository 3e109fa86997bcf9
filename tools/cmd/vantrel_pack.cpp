// vantrel_pack [--version N] [--key TEXT] <folder> <out.arc>
// Packs a folder into an archive the game's archive reader opens. Without
// --key the archive is scrambled with the game's own key (a build setting).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lib/archive_writer.h"
#include "build_settings.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: vantrel_pack [--version N] [--key TEXT] <folder> <out.arc>\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    static const unsigned char gameKey[] = {VANTREL_ARCHIVE_KEY_BYTES};
    char key[13] = {};
    std::memcpy(key, gameKey, sizeof gameKey < 12 ? sizeof gameKey : 12);
    ArchiveWriterOptions options;
    options.keyText = key;
    const char* folder = nullptr;
    const char* out = nullptr;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--version") == 0 && i + 1 < argc) {
            char* end = nullptr;
            long v = std::strtol(argv[++i], &end, 10);
            if (*end != 0 || v < 0 || v > 4) return Usage();
            options.version = static_cast<int>(v);
        } else if (std::strcmp(argv[i], "--key") == 0 && i + 1 < argc) {
            options.keyText = argv[++i];
        } else if (!folder) {
            folder = argv[i];
        } else if (!out) {
            out = argv[i];
        } else {
            return Usage();
        }
    }
    if (!folder || !out) return Usage();
    std::string error;
    if (PackFolderToArchive(folder, out, options, &error) != 0) {
        std::fprintf(stderr, "vantrel_pack: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
