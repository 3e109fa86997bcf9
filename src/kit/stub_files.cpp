// Placeholder until the kit's file layer lands (disk files, slots, line reader).
#include <cstdlib>
#include "kit/kit_files.h"

// File, search, character and log calls answer as if there were no files: KitFileOpen and
// KitFindFirst fail, reads give 0, and the text helpers leave their input as it is. Only memory is
// real: KitAlloc passes to malloc, turning a 0-byte request into 1 byte so that it can still give
// back a block, and KitFree releases it.
int KitCharSetIndex = KitCharSetNone;
KitFileRecord* KitFileOpen(const char*, int, int, int) { return nullptr; }
int KitFileClose(KitFileRecord*) { return 0; }
int64_t KitFileTell(KitFileRecord*) { return -1; }
int KitFileSeek(KitFileRecord*, int64_t, int) { return -1; }
int KitFileRead(void*, uint32_t, uint32_t, KitFileRecord*) { return 0; }
int KitFileAtEnd(KitFileRecord*) { return -1; }
int KitFileIsIdle(KitFileRecord*) { return 1; }
intptr_t KitFindFirst(const char*, FileFindData*) { return -1; }
int KitFindNext(intptr_t, FileFindData*) { return -1; }
int KitFindClose(intptr_t) { return 0; }
int KitFileTimeToDate(KitFileTime, DateRecord*) { return -1; }
int KitIsLeadByte(const char*, int) { return 0; }
int KitCharKindAt(const char*, int, int) { return 0; }
char* KitFindChar(const char*, int) { return nullptr; }
void KitUpperCase(char*) {}
void* KitAlloc(size_t bytes) { return std::malloc(bytes ? bytes : 1); }
void KitFree(void* block) { std::free(block); }
void KitWriteLog(const char*) {}
// Both tables are zero-initialised, so every function pointer in them is null.
FileFunctions FileFunctionTable = {};
const FileFunctions KitPlainFileFunctions = {};
int FileRead_openPath(const char*, int) { return 0; }
int FileRead_readLine(char*, int, int) { return -1; }
int FileRead_atEnd(int) { return -1; }
int FileRead_closeHandle(int) { return 0; }
