// The table of open archives, named by their index 0 to 4095, with reference
// counts, and the set-up and end of the archive layer with its lock.
#pragma once

#include <pthread.h>

#include <atomic>

#include "archive/archive_record.h"

constexpr int OpenArchiveLimit = 4096;
constexpr int ArchiveTablePathSize = 256;

struct ArchiveTableEntry {
    int refCount;      // every reference: open files, searches, preloads
    // The references taken by PreloadArchiveFile and not yet given back by
    // ReleaseArchiveFile (part of refCount). ReleaseArchiveFile gives back only
    // these, so that an unbalanced call never takes a reference an open file
    // or a search still holds.
    int preloadCount;
    ArchiveRecord record;
    char path[ArchiveTablePathSize];
};

extern ArchiveTableEntry* OpenArchiveTable[OpenArchiveLimit];
extern int OpenArchiveCount;
// Tested outside the lock by the open slot, so it is atomic.
extern std::atomic<int> ArchiveLayerReady;

// The layer's one lock: a mutex initialised statically, so it exists before
// the first open whatever happens, and never destroyed, so a file closed after
// the layer's end still finds it. Not recursive: nothing takes it twice.
pthread_mutex_t* ArchiveLayerLock();
void EnterArchiveLayerLock();
void LeaveArchiveLayerLock();

// These three take no lock: callers hold ArchiveLayerLock.
void ReleaseUnusedArchives();
int AcquireArchive(const char* fullPath, int hint, int mode, int noWait);
// As AcquireArchive, with the file of a new archive opened at openPath: the
// full path as its caller wrote it, where fullPath (the name it is known by)
// has a-z upper-cased. openPath null: fullPath.
int AcquireArchiveAt(const char* fullPath, const char* openPath, int hint, int mode, int noWait);
int FindOpenArchiveByPath(const char* fullPath);

// Gives back one reference of entry index (never below 0); callers hold the lock.
void ReleaseArchiveReference(int index);

// Both take ArchiveLayerLock themselves (so that two first opens on two
// threads set the layer up once): call them without holding it.
int InitArchiveLayer();
int EndArchiveLayer();
