// The kit's plain disk slots: what FileFunctionTable holds until the archive
// reader puts its own in place. They behave as the archive reader's slots do
// for a loose file: the open gives a non-zero handle (0 on failure), the
// handle slots give -1 for a handle that names no open file.
#include <pthread.h>

#include <cerrno>

#include "kit/kit_files.h"
#include "platform/platform.h"

namespace {

constexpr int PlainFileLimit = 256;

KitFileRecord* PlainFiles[PlainFileLimit];
pthread_mutex_t PlainFilesMutex = PTHREAD_MUTEX_INITIALIZER;

// Handles are the slot index plus one, so no handle is ever 0.
KitFileRecord* FileOf(int handle) {
    if (handle < 1 || handle > PlainFileLimit) return nullptr;
    return PlainFiles[handle - 1];
}

int PlainOpen(const char* path, int cacheFlag, int unused, int asyncFlag) {
    KitFileRecord* file = KitFileOpen(path, cacheFlag, unused, asyncFlag);
    if (!file) return 0;
    pthread_mutex_lock(&PlainFilesMutex);
    for (int i = 0; i < PlainFileLimit; ++i) {
        if (!PlainFiles[i]) {
            PlainFiles[i] = file;
            pthread_mutex_unlock(&PlainFilesMutex);
            return i + 1;
        }
    }
    pthread_mutex_unlock(&PlainFilesMutex);
    KitFileClose(file);
    errno = EMFILE;
    return 0;
}

int PlainClose(int handle) {
    pthread_mutex_lock(&PlainFilesMutex);
    KitFileRecord* file = FileOf(handle);
    if (file) PlainFiles[handle - 1] = nullptr;
    pthread_mutex_unlock(&PlainFilesMutex);
    if (!file) return -1;
    KitFileClose(file);
    return 0;
}

int64_t PlainTell(int handle) {
    KitFileRecord* file = FileOf(handle);
    return file ? KitFileTell(file) : -1;
}

int PlainSeek(int handle, int64_t offset, int origin) {
    KitFileRecord* file = FileOf(handle);
    // Any origin other than the current position or the end counts from the start.
    if (origin != 1 && origin != 2) origin = 0;
    return file ? KitFileSeek(file, offset, origin) : -1;
}

int PlainRead(void* buffer, uint32_t elementSize, uint32_t count, int handle) {
    KitFileRecord* file = FileOf(handle);
    if (!file) return -1;
    return KitFileRead(buffer, elementSize, count, file);
}

int PlainAtEnd(int handle) {
    KitFileRecord* file = FileOf(handle);
    return file ? KitFileAtEnd(file) : -1;
}

int PlainIsReady(int handle) {
    KitFileRecord* file = FileOf(handle);
    return file ? KitFileIsIdle(file) : -1;
}

int PlainChangeDir(const char* path) {
    PlatformCalls.setCurrentDirectory(path);
    return 0;
}

int PlainGetDir(char* buffer) {
    constexpr int Size = 256;
    int length = PlatformCalls.getCurrentDirectory(Size, buffer);
    // A folder too long for the buffer leaves it empty rather than unterminated.
    if (length <= 0 || length >= Size) buffer[0] = 0;
    return 0;
}

constexpr FileFunctions PlainSlots = {
    PlainOpen,   PlainClose,    PlainTell,      PlainSeek,    PlainRead,    PlainAtEnd,
    PlainIsReady, PlainChangeDir, PlainGetDir, KitFindFirst, KitFindNext, KitFindClose,
};

}  // namespace

// Both constant-initialised: the table is usable before any constructor runs.
const FileFunctions KitPlainFileFunctions = PlainSlots;
FileFunctions FileFunctionTable = PlainSlots;
