// The executable's path and the working directory, presented in Windows form
// ("Z:\home\me\vantrel") as the game and the archive reader expect.
#include <unistd.h>

#include <climits>
#include <cstring>

#include "platform/platform.h"
#include "platform/platform_paths.h"
#include "platform/posix_calls.h"

int PosixGetExecutablePath(char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = 0;
    char posix[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", posix, sizeof posix - 1);
    if (n <= 0) return 0;
    posix[n] = 0;
    int length = PlatformPosixToWindowsPath(posix, buffer, size);
    // A path that does not fit is a failure, not a truncated path.
    if (length <= 0 || length >= size || buffer[0] == 0) {
        buffer[0] = 0;
        return 0;
    }
    return length;
}

int PosixGetCurrentDirectory(int size, char* buffer) {
    char posix[PATH_MAX];
    if (!PlatformWorkingDirectory(posix, sizeof posix)) {
        if (buffer && size > 0) buffer[0] = 0;
        return 0;
    }
    if (!buffer || size <= 0) {
        char probe[1];
        return PlatformPosixToWindowsPath(posix, probe, 1);
    }
    return PlatformPosixToWindowsPath(posix, buffer, size);
}

int PosixSetCurrentDirectory(const char* path) {
    char mapped[PATH_MAX];
    if (PlatformMapPath(path, mapped, sizeof mapped) != 0) return 0;
    if (chdir(mapped) != 0) return 0;
    PlatformWorkingDirectoryChanged();
    return 1;
}
