// The POSIX functions behind PlatformPosixFunctions, one file per concern.
#pragma once

#include "platform/platform.h"

// Each function has the signature of its PlatformFunctions entry. getCurrentDirectory takes the
// size before the buffer, like the entry it fills.
int PosixMessageBox(void* owner, const char* text, const char* caption, unsigned int flags);
int PosixGetExecutablePath(char* buffer, int size);
int PosixGetCurrentDirectory(int size, char* buffer);
int PosixSetCurrentDirectory(const char* path);

// Open, Rename, Remove and Exists take game paths and map them with PlatformMapPath. Read, Write,
// Flush, Size and Close take the descriptor that Open returned.
PlatformFile PosixFileOpen(const char* path, int mode);
int PosixFileRead(PlatformFile file, void* buffer, uint32_t size, uint32_t* done);
int PosixFileWrite(PlatformFile file, const void* buffer, uint32_t size, uint32_t* done);
int PosixFileFlush(PlatformFile file);
int PosixFileSize(PlatformFile file, int64_t* size);
int PosixFileClose(PlatformFile file);
int PosixFileRename(const char* from, const char* to);
int PosixFileRemove(const char* path);
int PosixFileExists(const char* path);

// Zero or a negative count gives up the time slice instead of sleeping.
void PosixSleep(int milliseconds);
