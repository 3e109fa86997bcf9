#include "archive/archive_key.h"
#include "build_settings.h"
#include "shell/scene.h"

// The key is a build setting. It is put together here at run time, byte by byte,
// so it never stands in the program as one string, and the local copy is wiped
// once the archive reader has taken its own.
void SetArchiveKey() {
    static const unsigned char keyBytes[] = {VANTREL_ARCHIVE_KEY_BYTES};
    char key[13];
    int length = 0;
    for (unsigned char byte : keyBytes) {
        if (length == 12) break;
        key[length++] = static_cast<char>(byte);
    }
    key[length] = '\0';
    SetArchiveKeyText(key);
    volatile char* wipe = key;
    for (int i = 0; i < 13; i++) wipe[i] = 0;
}
