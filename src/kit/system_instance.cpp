// The single-instance lock: flock on $XDG_RUNTIME_DIR/vantrel-<hash>.lock (or
// /tmp). flock belongs to the open file, so the kernel drops it when the
// process ends, however it ends: a crashed copy never blocks the next start.
#include "kit/system_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
int LockFd = -1;
// A lock of one program run is removed again at release, so that test runs
// leave no files behind; a lock shared by title stays, since removing it could
// let a third process lock a new file while a second still holds the old one.
char LockPath[512];
int RemoveAtRelease = 0;
// The process that started the program: taken when the program is loaded, so
// forked children keep their parent's value.
long ProgramRun = static_cast<long>(getpid());
char InstanceTag[128] = "";
int HaveTag = 0;

// FNV-1a over the title's bytes and the scope: names the lock without putting
// Shift-JIS bytes into a file name.
uint64_t HashTitle(const char* title, const char* scope) {
    uint64_t h = 1469598103934665603ull;
    for (const char* p = title; *p; ++p) h = (h ^ static_cast<unsigned char>(*p)) * 1099511628211ull;
    if (scope[0] == 0) return h;
    h = (h ^ 0xFFu) * 1099511628211ull;
    for (const char* p = scope; *p; ++p) h = (h ^ static_cast<unsigned char>(*p)) * 1099511628211ull;
    return h;
}

int OpenLockFile(const char* folder, uint64_t hash) {
    if (folder == nullptr || folder[0] == 0) return -1;
    int n = std::snprintf(LockPath, sizeof LockPath, "%s/vantrel-%016llx.lock", folder,
                          static_cast<unsigned long long>(hash));
    if (n <= 0 || n >= static_cast<int>(sizeof LockPath)) return -1;
    return open(LockPath, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}
}  // namespace

void KitSetInstanceTag(const char* tag) {
    HaveTag = tag != nullptr;
    std::snprintf(InstanceTag, sizeof InstanceTag, "%s", tag ? tag : "");
}

int KitInstanceAcquire(const char* title, int headless) {
    if (LockFd >= 0) return 0;
    char scope[160] = "";
    if (headless) {
        if (HaveTag)
            std::snprintf(scope, sizeof scope, "tag:%s", InstanceTag);
        else
            std::snprintf(scope, sizeof scope, "run:%ld", ProgramRun);
    }
    uint64_t hash = HashTitle(title ? title : "", scope);
    int fd = OpenLockFile(std::getenv("XDG_RUNTIME_DIR"), hash);
    if (fd < 0) fd = OpenLockFile("/tmp", hash);
    if (fd < 0) return 0;  // nowhere to keep a lock: start rather than refuse
    int rc;
    do {
        rc = flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        int held = errno == EWOULDBLOCK;
        close(fd);
        // Only a lock held elsewhere refuses; a file system without flock
        // starts unguarded.
        return held ? -1 : 0;
    }
    LockFd = fd;
    RemoveAtRelease = headless && !HaveTag;
    return 0;
}

void KitInstanceNewProgramScope() { ProgramRun = static_cast<long>(getpid()); }

void KitInstanceRelease() {
    if (LockFd < 0) return;
    if (RemoveAtRelease) unlink(LockPath);
    flock(LockFd, LOCK_UN);
    close(LockFd);
    LockFd = -1;
}
