#include "archive/archive_table.h"

#include <cstring>

#include "kit/load_report.h"

ArchiveTableEntry* OpenArchiveTable[OpenArchiveLimit] = {};
int OpenArchiveCount = 0;
std::atomic<int> ArchiveLayerReady{0};

namespace {

// The record being opened by AcquireArchive; it is large (over 1 KiB) and
// callers hold the lock, so it need not live on the stack.
ArchiveRecord OpeningRecord;

bool SamePath(const ArchiveTableEntry* entry, const char* fullPath) {
    return std::strcmp(entry->path, fullPath) == 0;
}

}  // namespace

namespace {
pthread_mutex_t LayerMutex = PTHREAD_MUTEX_INITIALIZER;
}  // namespace

pthread_mutex_t* ArchiveLayerLock() { return &LayerMutex; }

void EnterArchiveLayerLock() { pthread_mutex_lock(&LayerMutex); }
void LeaveArchiveLayerLock() { pthread_mutex_unlock(&LayerMutex); }

void ReleaseUnusedArchives() {
    int remaining = OpenArchiveCount;
    for (int i = 0; i < OpenArchiveLimit && remaining > 0; i++) {
        ArchiveTableEntry* entry = OpenArchiveTable[i];
        if (!entry) continue;
        remaining--;
        if (entry->refCount > 0) continue;
        CloseArchiveRecord(&entry->record);
        DiscardArchive(&entry->record);
        KitFree(entry);
        OpenArchiveTable[i] = nullptr;
        OpenArchiveCount--;
    }
}

int AcquireArchive(const char* fullPath, int hint, int mode, int noWait) {
    return AcquireArchiveAt(fullPath, fullPath, hint, mode, noWait);
}

int AcquireArchiveAt(const char* fullPath, const char* openPath, int hint, int mode, int noWait) {
    if (!fullPath) return -1;
    if (!openPath) openPath = fullPath;
    // The hint comes from the lookup cache: only a slot index is trusted.
    if (hint >= 0 && hint < OpenArchiveLimit && OpenArchiveTable[hint] &&
        SamePath(OpenArchiveTable[hint], fullPath)) {
        OpenArchiveTable[hint]->refCount++;
        return hint;
    }
    int freeSlot = -1;
    if (OpenArchiveCount > 0) {
        int seen = 0;
        for (int i = 0; i < OpenArchiveLimit && seen < OpenArchiveCount; i++) {
            ArchiveTableEntry* entry = OpenArchiveTable[i];
            if (!entry) {
                freeSlot = i;
                continue;
            }
            seen++;
            if (SamePath(entry, fullPath)) {
                entry->refCount++;
                return i;
            }
        }
    }
    // A path that the entry cannot hold could never be found again.
    if (std::strlen(fullPath) >= ArchiveTablePathSize) return -1;
    if (OpenArchiveCount == OpenArchiveLimit) {
        ReleaseUnusedArchives();
        if (OpenArchiveCount == OpenArchiveLimit) return -1;
        freeSlot = -1;  // the release may have freed lower slots
    }
    if (freeSlot < 0 || OpenArchiveTable[freeSlot]) {
        freeSlot = 0;
        while (OpenArchiveTable[freeSlot]) freeSlot++;
    }
    ClearArchiveRecord(&OpeningRecord);
    const char* keyText = ArchiveKeyTextInUse();
    const char* why = nullptr;
    int opened = mode == 1 ? OpenArchivePreloaded(&OpeningRecord, openPath, keyText, noWait, &why)
                           : OpenArchiveOnDisk(&OpeningRecord, openPath, keyText, &why);
    if (opened != 0) {
        // An archive that is there but refused counts as absent, so the files
        // it holds read as missing; the loading report names the archive and
        // its damage, or a player would see only "not found" beside it.
        if (why) KitReportUnusableArchive(openPath, why);
        return -1;
    }
    ArchiveTableEntry* entry = static_cast<ArchiveTableEntry*>(KitAlloc(sizeof(ArchiveTableEntry)));
    if (!entry) {
        CloseArchiveRecord(&OpeningRecord);
        DiscardArchive(&OpeningRecord);
        return -1;
    }
    std::memcpy(&entry->record, &OpeningRecord, sizeof OpeningRecord);
    ClearArchiveRecord(&OpeningRecord);
    entry->refCount = 1;
    entry->preloadCount = 0;
    std::strcpy(entry->path, fullPath);
    OpenArchiveTable[freeSlot] = entry;
    OpenArchiveCount++;
    return freeSlot;
}

int FindOpenArchiveByPath(const char* fullPath) {
    if (!fullPath) return -1;
    int seen = 0;
    for (int i = 0; i < OpenArchiveLimit && seen < OpenArchiveCount; i++) {
        ArchiveTableEntry* entry = OpenArchiveTable[i];
        if (!entry) continue;
        seen++;
        if (SamePath(entry, fullPath)) return i;
    }
    return -1;
}

void ReleaseArchiveReference(int index) {
    if (index < 0 || index >= OpenArchiveLimit) return;
    ArchiveTableEntry* entry = OpenArchiveTable[index];
    if (entry && entry->refCount > 0) entry->refCount--;
}

int InitArchiveLayer() {
    // Under the lock, so that two first opens on two threads set it up once.
    EnterArchiveLayerLock();
    int result = -1;
    if (ArchiveLayerReady.load() == 0) {
        ReleaseUnusedArchives();
        ArchiveLayerReady.store(1);
        result = 0;
    }
    LeaveArchiveLayerLock();
    return result;
}

int EndArchiveLayer() {
    EnterArchiveLayerLock();
    int result = -1;
    if (ArchiveLayerReady.load() != 0) {
        ReleaseUnusedArchives();
        ArchiveLayerReady.store(0);
        result = 0;
    }
    LeaveArchiveLayerLock();
    return result;
}
