// The table of platform calls. Both tables are constant-initialised, so the
// calls work from the first instruction of the program, before any dynamic
// initialiser of another file runs.
#include "platform/platform.h"
#include "platform/posix_calls.h"

namespace {

constexpr PlatformFunctions PosixTable = {
    PosixMessageBox,  PosixGetExecutablePath, PosixGetCurrentDirectory, PosixSetCurrentDirectory,
    PosixFileOpen,    PosixFileRead,          PosixFileWrite,           PosixFileFlush,
    PosixFileSize,    PosixFileClose,         PosixFileRename,          PosixFileRemove,
    PosixFileExists,  PosixSleep,
};

}  // namespace

const PlatformFunctions PlatformPosixFunctions = PosixTable;
PlatformFunctions PlatformCalls = PosixTable;
