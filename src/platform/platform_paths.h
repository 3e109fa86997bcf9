// Conversions between the game's Windows-form paths and POSIX paths, beside
// PlatformMapPath (platform.h).
#pragma once

#include <cstddef>

// Writes the POSIX absolute path posix in Windows form ("/home/me" becomes
// "Z:\home\me", "/" becomes "Z:\"). The length written without the NUL, or the
// size needed including the NUL when it does not fit (out then holds ""), or 0
// when posix is not absolute.
int PlatformPosixToWindowsPath(const char* posix, char* out, int size);

// A loading pass: from Begin to End the data files are taken not to change, on
// the thread that began it. PlatformMapPath keeps what it finds in each folder
// it walks, and the kit's plain files answer small reads from a window read
// ahead; nothing of it outlives the pass. PlatformLoadingPass gives the pass's
// number (never 0) on that thread during a pass, else 0.
void PlatformBeginLoadingPass();
void PlatformEndLoadingPass();
int PlatformLoadingPass();

// PlatformMapPath that also says whether the path's last name was found on
// disk (*found 1; also for a root, "." and ".."), or is as given (0).
int PlatformMapPathFound(const char* path, char* out, int size, int* found);

// The POSIX working directory (getcwd), kept for the rest of a loading pass
// on its thread; PlatformWorkingDirectoryChanged forgets it after a change.
bool PlatformWorkingDirectory(char* out, size_t size);
void PlatformWorkingDirectoryChanged();

// The letter of the one drive the file system is presented as.
constexpr char PlatformDriveLetter = 'Z';
