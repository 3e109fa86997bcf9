#include "shell/working_directory.h"

#include <cstring>

#include "kit/kit_files.h"
#include "platform/platform.h"

int FindExeFolderCut(const char* path, int length, bool highBytesLead) {
    int cut = length - 1;
    int i = 0;
    while (i < length) {
        unsigned char byte = static_cast<unsigned char>(path[i]);
        if (highBytesLead && byte >= 0x80) {
            i += 2;  // the second byte is never looked at, even if it is '\'
            continue;
        }
        if (byte == '\\') cut = i;
        i++;
    }
    return cut;
}

void CutToExeFolder(char* path, bool highBytesLead) {
    int length = static_cast<int>(std::strlen(path));
    if (length == 0) return;
    int cut = FindExeFolderCut(path, length, highBytesLead);
    if (cut <= 2) {
        path[cut + 1] = '\0';
    } else {
        path[cut] = '\0';
    }
}

void SetWorkingDirectoryToExe() {
    char path[1024];
    if (PlatformCalls.getExecutablePath == nullptr) return;
    int length = PlatformCalls.getExecutablePath(path, sizeof path);
    if (length <= 0 || length >= static_cast<int>(sizeof path)) return;
    path[length] = '\0';
    // Paths here follow the kit's character set: lead bytes only where the system
    // code page has them.
    CutToExeFolder(path, KitCharSetIndex != KitCharSetNone);
    PlatformCalls.setCurrentDirectory(path);
}
