// The archive reader's twelve file slots: the open slot decides for each path
// whether the file comes from an archive standing in for one of its folders or
// from disk, the handle slots forward to the right kind of file, and the
// table of open files (32768 slots) names each file by a LayerFileHandle: the
// slot index ORed with 0xF0000000, never 0.
#pragma once

#include <cstdint>

#include "archive/archive_file.h"
#include "kit/kit_files.h"

constexpr int OpenFileLimit = 0x8000;
constexpr int LayerHandleTag = static_cast<int>(0xF0000000u);
constexpr int LayerHandleIndexMask = 0x0FFFFFFF;

struct OpenFileEntry {
    int inArchive;
    KitFileRecord* osFile;  // a loose file
    int archiveIndex;       // the archive holding the file
    ArchiveFileState fileState;
};

extern OpenFileEntry* OpenFileTable[OpenFileLimit];
extern int OpenFileCount;

int ArchiveLayerOpen(const char* path, int cacheFlag, int ignored, int asyncFlag);
int ArchiveLayerClose(int handle);
int64_t ArchiveLayerTell(int handle);
int ArchiveLayerSeek(int handle, int64_t offset, int origin);
int ArchiveLayerRead(void* buffer, uint32_t elementSize, uint32_t count, int handle);
int ArchiveLayerAtEnd(int handle);
int ArchiveLayerIsReady(int handle);
int ArchiveLayerChangeDir(const char* path);
int ArchiveLayerGetDir(char* buffer);
// The search slots (searches inside archives).
intptr_t ArchiveLayerFindFirst(const char* pattern, FileFindData* out);
int ArchiveLayerFindNext(intptr_t handle, FileFindData* out);
int ArchiveLayerFindClose(intptr_t handle);

// Opens path through the slots, reads it whole into buffer when it fits
// (bufferSize bytes) and closes it. The file's size; 0 when it cannot be
// opened or its size cannot be had.
int LoadWholeFile(const char* path, void* buffer, int bufferSize);

// The twelve slots in the kit's order.
extern const FileFunctions ArchiveFileFunctions;

// Puts the archive reader's slots into FileFunctionTable and registers the
// layer's set-up and end with the kit. Called once at the program's start,
// before the kit starts.
void InstallArchiveFileLayer();
