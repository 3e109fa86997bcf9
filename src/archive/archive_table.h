// The table of open archives, named by their index 0 to 4095, with reference
// counts, and the set-up and end of the archive layer with its lock.
#pragma once

#include <atomic>

#include "archive/archive_record.h"
#include "platform/platform.h"

constexpr int OpenArchiveLimit = 4096;
constexpr int ArchiveTablePathSize = 256;

struct ArchiveTableEntry {
    int refCount;
    ArchiveRecord record;
    char path[ArchiveTablePathSize];
};

extern ArchiveTableEntry* OpenArchiveTable[OpenArchiveLimit];
extern int OpenArchiveCount;
// Tested outside the lock by the open slot, so it is atomic.
extern std::atomic<int> ArchiveLayerReady;

// The layer's one lock. It is created on first use (thread-safe) and never
// destroyed, so a file closed after the layer's end still finds it.
PlatformLock* ArchiveLayerLock();
void EnterArchiveLayerLock();
void LeaveArchiveLayerLock();

// These three take no lock: callers hold ArchiveLayerLock.
void ReleaseUnusedArchives();
int AcquireArchive(const char* fullPath, int hint, int mode, int noWait);
int FindOpenArchiveByPath(const char* fullPath);

// Gives back one reference of entry index (never below 0); callers hold the lock.
void ReleaseArchiveReference(int index);

// Both take ArchiveLayerLock themselves (so that two first opens on two
// threads set the layer up once): call them without holding it.
int InitArchiveLayer();
int EndArchiveLayer();
