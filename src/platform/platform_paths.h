// Conversions between the game's Windows-form paths and POSIX paths, beside
// PlatformMapPath (platform.h).
#pragma once

// Writes the POSIX absolute path posix in Windows form ("/home/me" becomes
// "Z:\home\me", "/" becomes "Z:\"). The length written without the NUL, or the
// size needed including the NUL when it does not fit (out then holds ""), or 0
// when posix is not absolute.
int PlatformPosixToWindowsPath(const char* posix, char* out, int size);

// The letter of the one drive the file system is presented as.
constexpr char PlatformDriveLetter = 'Z';
