// The archive layer's lock. Locks are created and never destroyed, so a file
// closed late in the program's end never meets a destroyed mutex. Every lock
// stays on one list, which also keeps them reachable for leak checkers.
#include <pthread.h>

#include <cstdlib>

#include "platform/platform.h"

struct PlatformLock {
    pthread_mutex_t mutex;
    PlatformLock* next;
};

namespace {
PlatformLock* AllLocks = nullptr;
pthread_mutex_t AllLocksMutex = PTHREAD_MUTEX_INITIALIZER;
}  // namespace

PlatformLock* PlatformLockCreate() {
    PlatformLock* lock = static_cast<PlatformLock*>(std::malloc(sizeof(PlatformLock)));
    if (!lock) return nullptr;
    if (pthread_mutex_init(&lock->mutex, nullptr) != 0) {
        std::free(lock);
        return nullptr;
    }
    pthread_mutex_lock(&AllLocksMutex);
    lock->next = AllLocks;
    AllLocks = lock;
    pthread_mutex_unlock(&AllLocksMutex);
    return lock;
}

void PlatformLockEnter(PlatformLock* lock) {
    if (lock) pthread_mutex_lock(&lock->mutex);
}

void PlatformLockLeave(PlatformLock* lock) {
    if (lock) pthread_mutex_unlock(&lock->mutex);
}
