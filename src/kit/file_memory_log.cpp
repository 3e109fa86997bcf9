// Memory and the log for the archive reader.
#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kit/file_log.h"
#include "kit/kit_files.h"

int KitLogEnabled = 0;

namespace {
pthread_mutex_t LogMutex = PTHREAD_MUTEX_INITIALIZER;
}

void* KitAlloc(size_t bytes) {
    // A zero-byte request still gives a block of its own, as the kit's did.
    return std::malloc(bytes ? bytes : 1);
}

void KitFree(void* block) { std::free(block); }

void KitWriteLog(const char* text) {
    if (!KitLogEnabled || !text) return;
    // The archive reader writes from any of the kit's threads: lines stay whole.
    pthread_mutex_lock(&LogMutex);
    if (std::FILE* log = std::fopen(KitLogFileName, "ab")) {
        std::fwrite(text, 1, std::strlen(text), log);
        std::fclose(log);
    }
    pthread_mutex_unlock(&LogMutex);
}
