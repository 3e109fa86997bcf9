// Placeholder until the POSIX platform layer lands.
#include "platform/platform.h"

// Every platform entry is empty or fails: the call table is zeroed, path mapping returns -1, no
// lock is created, and conversion writes only an empty string.
PlatformFunctions PlatformCalls = {};
const PlatformFunctions PlatformPosixFunctions = {};
int PlatformMapPath(const char*, char*, int) { return -1; }
PlatformLock* PlatformLockCreate() { return nullptr; }
void PlatformLockEnter(PlatformLock*) {}
void PlatformLockLeave(PlatformLock*) {}
int PlatformSjisToUtf8(const char*, char* out, int size) { if (size > 0) out[0] = 0; return 0; }
