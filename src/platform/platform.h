// What the game takes from the operating system: message boxes, the executable's
// path, the working directory, the ranking file, a lock and sleeping.
//
// The game sees the file system the way the Windows build did: one drive, "Z:"
// standing for "/", with '\' separators (the working directory reads as
// "Z:\home\me\vantrel"). Every path handed in (Windows form, or relative with '/'
// or '\') maps back to the POSIX file; names match exactly first, then
// case-insensitively per folder.
//
// All calls go through PlatformCalls, so a test can replace single entries (to
// inject a failing write, for instance) and put the table back afterwards.
#pragma once

#include <cstdint>

// Message box flags, as the game passes them.
constexpr unsigned int MB_OK = 0x0;
constexpr unsigned int MB_ICONERROR = 0x10;
constexpr unsigned int MB_ICONEXCLAMATION = 0x30;
constexpr unsigned int MB_TOPMOST = 0x40000;

// Opening modes of PlatformFileOpen.
constexpr int PlatformOpenRead = 0;          // an existing file, for reading
constexpr int PlatformOpenCreateWrite = 1;   // create or empty, for writing

typedef intptr_t PlatformFile;               // -1 on failure
constexpr PlatformFile PlatformInvalidFile = -1;

struct PlatformLock;

struct PlatformFunctions {
    // Text and caption are Shift-JIS. Modal; without a display it writes to stderr.
    int (*messageBox)(void* owner, const char* text, const char* caption, unsigned int flags);
    // The executable's path in Windows form; its length, or 0 on failure.
    int (*getExecutablePath)(char* buffer, int size);
    // The working directory in Windows form; the length written (without NUL), or
    // the size needed (including NUL) when it does not fit, or 0 on failure.
    int (*getCurrentDirectory)(int size, char* buffer);
    int (*setCurrentDirectory)(const char* path);  // non-zero on success, like Windows

    PlatformFile (*fileOpen)(const char* path, int mode);
    // Non-zero on success; *done is the number of bytes moved.
    int (*fileRead)(PlatformFile file, void* buffer, uint32_t size, uint32_t* done);
    int (*fileWrite)(PlatformFile file, const void* buffer, uint32_t size, uint32_t* done);
    int (*fileFlush)(PlatformFile file);                  // to stable storage; non-zero on success
    int (*fileSize)(PlatformFile file, int64_t* size);    // non-zero on success
    int (*fileClose)(PlatformFile file);                  // non-zero on success
    // Replaces "to" in one step; non-zero on success. Neither file may be read-only.
    int (*fileRename)(const char* from, const char* to);
    int (*fileRemove)(const char* path);                  // non-zero on success
    int (*fileExists)(const char* path);

    void (*sleep)(int milliseconds);
};

extern PlatformFunctions PlatformCalls;

// Shows a modal box with Shift-JIS text and caption on the display, returning
// when it is closed: true, or false when it cannot show one here. A layer
// above that can draw registers it; the message box calls it on a display.
typedef bool (*PlatformBoxPainter)(void* owner, const char* text, const char* caption, unsigned int flags);
void PlatformSetMessageBoxPainter(PlatformBoxPainter painter);
extern const PlatformFunctions PlatformPosixFunctions;

// Maps a game path (Windows form or relative) to the POSIX path of the file that
// exists, matching names case-insensitively where no exact match exists. When
// the file does not exist, the mapped path of what would be created. 0 on
// success, -1 when it does not fit.
int PlatformMapPath(const char* path, char* out, int size);

// The lock of the archive layer (a plain mutex: it is never taken twice by one
// thread). Created once and never destroyed, so a late close never meets a
// destroyed lock.
PlatformLock* PlatformLockCreate();
void PlatformLockEnter(PlatformLock* lock);
void PlatformLockLeave(PlatformLock* lock);

// Converts Shift-JIS to UTF-8 (for display and for stderr). Returns the bytes
// written without the NUL; undecodable bytes become U+FFFD.
int PlatformSjisToUtf8(const char* sjis, char* out, int size);
