#include "archive/archive_slots.h"

#include <cerrno>
#include <cstring>

#include "archive/archive_find.h"
#include "archive/archive_inner_path.h"
#include "archive/archive_paths.h"
#include "archive/archive_table.h"
#include "kit/kit_file_layer.h"
#include "platform/platform.h"

OpenFileEntry* OpenFileTable[OpenFileLimit] = {};
int OpenFileCount = 0;

namespace {

// "同時に開けるファイルの数が限界を超えました\n"
const char TooManyFilesLog[] =
    "\x93\xaf\x8e\x9e\x82\xc9\x8a\x4a\x82\xaf\x82\xe9\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcc\x90\x94"
    "\x82\xaa\x8c\xc0\x8a\x45\x82\xf0\x92\xb4\x82\xa6\x82\xdc\x82\xb5\x82\xbd\n";
// "ファイルの情報を格納するメモリの確保に失敗しました\n"
const char NoEntryMemoryLog[] =
    "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcc\x8f\xee\x95\xf1\x82\xf0\x8a\x69\x94\x5b\x82\xb7\x82\xe9"
    "\x83\x81\x83\x82\x83\x8a\x82\xcc\x8a\x6d\x95\xdb\x82\xc9\x8e\xb8\x94\x73\x82\xb5\x82\xdc\x82\xb5"
    "\x82\xbd\n";

// The entry a handle names, or null for a bad handle. The tag bits are not
// tested.
OpenFileEntry* EntryOf(int handle) {
    int index = handle & LayerHandleIndexMask;
    if (index >= OpenFileLimit) return nullptr;
    return OpenFileTable[index];
}

// Opens the file inside archive index at the inner path (converted to the
// archive's code page). 0, or -1 with the lookup's reference given back and
// why in errno (a name the code page cannot hold names no file of it).
int OpenInArchive(OpenFileEntry* entry, int index, const char* inner, int asyncFlag) {
    entry->inArchive = 1;
    entry->archiveIndex = index;
    ArchiveRecord* archive = &OpenArchiveTable[index]->record;
    char converted[FullPathSize];
    errno = ENOENT;
    if (ConvertPathForArchive(archive, inner, converted, sizeof converted) != 0) {
        // The conversion leaves its own errno (EILSEQ), but a name the code
        // page cannot write is simply not in the archive.
        errno = ENOENT;
    } else if (OpenFileInArchive(&entry->fileState, archive, converted, asyncFlag) == 0) {
        return 0;
    }
    const int why = errno;
    ReleaseArchiveReference(index);
    errno = why;
    return -1;
}

// Chooses the file's source by ArchiveFolderFirst and opens it. 0, or -1.
int OpenSource(OpenFileEntry* entry, const char* path, int cacheFlag, int asyncFlag) {
    int index = -1;
    char inner[FullPathSize];
    if (ArchiveFolderFirst == 0) {
        if (LocateArchiveForPath(path, &index, inner) == 0) return OpenInArchive(entry, index, inner, asyncFlag);
        entry->inArchive = 0;
        entry->osFile = KitFileOpen(path, cacheFlag, 1, asyncFlag);
        return entry->osFile ? 0 : -1;
    }
    entry->osFile = KitFileOpen(path, cacheFlag, 1, asyncFlag);
    if (entry->osFile) {
        entry->inArchive = 0;
        return 0;
    }
    if (LocateArchiveForPath(path, &index, inner) != 0) return -1;
    return OpenInArchive(entry, index, inner, asyncFlag);
}

}  // namespace

int ArchiveLayerOpen(const char* path, int cacheFlag, int ignored, int asyncFlag) {
    (void)ignored;
    if (!path) return 0;
    // InitArchiveLayer takes the lock itself: it is called before it is held.
    if (ArchiveLayerReady.load() == 0) InitArchiveLayer();
    EnterArchiveLayerLock();
    if (OpenFileCount >= OpenFileLimit) {
        LeaveArchiveLayerLock();
        KitWriteLog(TooManyFilesLog);
        errno = EMFILE;
        return 0;
    }
    // Fewer than OpenFileLimit entries are taken (the count, kept under the
    // lock, says so): a free slot exists.
    int slot = 0;
    while (OpenFileTable[slot]) slot++;
    OpenFileEntry* entry = static_cast<OpenFileEntry*>(KitAlloc(sizeof(OpenFileEntry)));
    if (!entry) {
        LeaveArchiveLayerLock();
        KitWriteLog(NoEntryMemoryLog);
        errno = ENOMEM;
        return 0;
    }
    std::memset(entry, 0, sizeof *entry);
    OpenFileTable[slot] = entry;
    if (OpenSource(entry, path, cacheFlag, asyncFlag) != 0) {
        // The caller learns why from errno, as from a plain open.
        const int why = errno;
        KitFree(entry);
        OpenFileTable[slot] = nullptr;
        LeaveArchiveLayerLock();
        errno = why;
        return 0;
    }
    OpenFileCount++;
    LeaveArchiveLayerLock();
    return slot | LayerHandleTag;
}

int ArchiveLayerClose(int handle) {
    EnterArchiveLayerLock();
    OpenFileEntry* entry = EntryOf(handle);
    if (!entry) {
        LeaveArchiveLayerLock();
        return -1;
    }
    if (entry->inArchive) {
        ReleaseArchiveReference(entry->archiveIndex);
        ArchiveFileClose(&entry->fileState);
    } else {
        KitFileClose(entry->osFile);
    }
    KitFree(entry);
    OpenFileTable[handle & LayerHandleIndexMask] = nullptr;
    OpenFileCount--;
    LeaveArchiveLayerLock();
    return 0;
}

int64_t ArchiveLayerTell(int handle) {
    OpenFileEntry* entry = EntryOf(handle);
    if (!entry) return -1;
    return entry->inArchive ? ArchiveFileTell(&entry->fileState) : KitFileTell(entry->osFile);
}

int ArchiveLayerSeek(int handle, int64_t offset, int origin) {
    OpenFileEntry* entry = EntryOf(handle);
    if (!entry) return -1;
    if (entry->inArchive) return ArchiveFileSeek(&entry->fileState, offset, origin);
    // Any origin other than the position or the end counts from the start.
    if (origin != 1 && origin != 2) origin = 0;
    return KitFileSeek(entry->osFile, offset, origin);
}

int ArchiveLayerRead(void* buffer, uint32_t elementSize, uint32_t count, int handle) {
    OpenFileEntry* entry = EntryOf(handle);
    if (!entry) return -1;
    if (elementSize == 0) return 0;
    if (!entry->inArchive) return KitFileRead(buffer, elementSize, count, entry->osFile);
    // The byte count in 64 bits: elementSize x count may not fit 32, and the
    // read takes no more than the file has left anyway.
    uint64_t bytes = static_cast<uint64_t>(elementSize) * count;
    uint32_t n = ArchiveFileRead(&entry->fileState, buffer, bytes);
    return static_cast<int>(n / elementSize);
}

int ArchiveLayerAtEnd(int handle) {
    OpenFileEntry* entry = EntryOf(handle);
    if (!entry) return -1;
    return entry->inArchive ? ArchiveFileAtEnd(&entry->fileState) : KitFileAtEnd(entry->osFile);
}

int ArchiveLayerIsReady(int handle) {
    OpenFileEntry* entry = EntryOf(handle);
    if (!entry) return -1;
    return entry->inArchive ? CompleteArchiveRead(&entry->fileState) : KitFileIsIdle(entry->osFile);
}

int ArchiveLayerChangeDir(const char* path) {
    if (path) PlatformCalls.setCurrentDirectory(path);
    return 0;
}

int ArchiveLayerGetDir(char* buffer) {
    constexpr int Size = 256;
    int length = PlatformCalls.getCurrentDirectory(Size, buffer);
    // A directory the buffer cannot hold leaves it empty, never unterminated.
    if (length <= 0 || length >= Size) buffer[0] = 0;
    return 0;
}

int LoadWholeFile(const char* path, void* buffer, int bufferSize) {
    int handle = ArchiveLayerOpen(path, 0, 1, 0);
    if (handle == 0) return 0;
    ArchiveLayerSeek(handle, 0, 2);
    int64_t size = ArchiveLayerTell(handle);
    ArchiveLayerSeek(handle, 0, 0);
    // A size that cannot be had (or would not fit the result) is a failure.
    if (size < 0 || size > 0x7FFFFFFF) {
        ArchiveLayerClose(handle);
        return 0;
    }
    if (size <= bufferSize && size > 0 && buffer) {
        ArchiveLayerRead(buffer, static_cast<uint32_t>(size), 1, handle);
    }
    ArchiveLayerClose(handle);
    return static_cast<int>(size);
}

const FileFunctions ArchiveFileFunctions = {
    ArchiveLayerOpen,      ArchiveLayerClose,      ArchiveLayerTell,      ArchiveLayerSeek,
    ArchiveLayerRead,      ArchiveLayerAtEnd,      ArchiveLayerIsReady,   ArchiveLayerChangeDir,
    ArchiveLayerGetDir,    ArchiveLayerFindFirst,  ArchiveLayerFindNext,  ArchiveLayerFindClose,
};

void InstallArchiveFileLayer() {
    FileFunctionTable = ArchiveFileFunctions;
    KitSetFileLayerCalls(InitArchiveLayer, EndArchiveLayer);
}
