/*
 * Opens a file stored inside an archive record and serves reads, seeks and tells on it. Opening
 * finds the file's record, locates its span and, for a packed file, decodes the whole block into
 * the unpacked buffer: from the in-memory image at once, or from the OS file, either unscrambled
 * and decoded now or, when deferred, finished later by CompleteArchiveRead. Stored bytes are
 * copied from the image or read from disk and unscrambled with the key at their archive offset.
 * Each public call first runs FinishPending, so callers see no half-done deferred work. Close and
 * a failed open free the buffers, close the OS file and zero the state.
 */
#include "archive/archive_file.h"

#include <cerrno>
#include <cstring>

#include "archive/archive_key.h"
#include "archive/archive_names.h"
#include "kit/kit_files.h"
#include "platform/platform.h"

namespace {

// Polls until deferred work of kind 1 or 2 is finished, sleeping between tries while the OS file
// is busy; a file that is not deferred, or has nothing pending, returns at once.
void FinishPending(ArchiveFileState* file) {
    while (file->deferred && file->pendingKind != 0 && CompleteArchiveRead(file) == 0) PlatformCalls.sleep(1);
}

// Releases what a failed open took, and leaves why in errno.
int FailOpen(ArchiveFileState* file, int error) {
    KitFree(file->unpacked);
    KitFree(file->packedBlock);
    if (file->osFile) KitFileClose(file->osFile);
    std::memset(file, 0, sizeof *file);
    errno = error;
    return -1;
}

}  // namespace

int OpenFileInArchive(ArchiveFileState* file, ArchiveRecord* archive, const char* innerPath, int deferred) {
    // Zeroed first, so FailOpen finds only what this call took.
    std::memset(file, 0, sizeof *file);
    WaitForArchivePreload(archive);
    const uint8_t* found = FindArchiveFile(archive, innerPath);
    if (!found) return FailOpen(file, ENOENT);
    ArchiveFileRecord record;
    DecodeArchiveFileRecord(found, archive->header.version, &record);
    ArchiveFileSpan span;
    // A file the archive names but cannot deliver is damaged (EILSEQ).
    if (LocateArchiveFileSpan(archive, &record, &span) != 0) return FailOpen(file, EILSEQ);
    file->osFile = KitFileOpen(archive->path, 0, 1, 0);
    // Nothing is allocated yet, so the state is still all zero.
    if (!file->osFile) return -1;
    file->archive = archive;
    file->fileRecord = found;
    file->record = record;
    file->span = span;
    file->deferred = deferred ? 1 : 0;
    if (!span.packed) return 0;

    // At least one byte, so that an empty file is not taken for no memory.
    file->unpacked = static_cast<uint8_t*>(KitAlloc(span.originalSize ? span.originalSize : 1));
    if (!file->unpacked) return FailOpen(file, ENOMEM);
    if (archive->inMemory == 1) {
        if (DecodeArchiveFileBlock(&span, archive->image + span.start, file->unpacked) != 0) {
            return FailOpen(file, EILSEQ);
        }
        return 0;
    }
    file->packedBlock = static_cast<uint8_t*>(KitAlloc(span.storedLength));
    if (!file->packedBlock) return FailOpen(file, ENOMEM);
    // Kept so that the key can be applied at the block's archive offset when a deferred read
    // completes.
    file->pendingOffset = span.start;
    if (KitFileSeek(file->osFile, static_cast<int64_t>(span.start), 0) != 0) return FailOpen(file, EILSEQ);
    // Deferred: only the raw bytes are read now; CompleteArchiveRead unscrambles and decodes them
    // (pending kind 1).
    if (file->deferred) {
        if (KitFileRead(file->packedBlock, span.storedLength, 1, file->osFile) != 1) return FailOpen(file, EILSEQ);
        file->pendingKind = 1;
        return 0;
    }
    if (ReadAndUnscramble(file->packedBlock, span.storedLength, file->osFile, archive->keyBytes) != 0 ||
        DecodeArchiveFileBlock(&span, file->packedBlock, file->unpacked) != 0) {
        return FailOpen(file, EILSEQ);
    }
    KitFree(file->packedBlock);
    file->packedBlock = nullptr;
    return 0;
}

uint32_t ArchiveFileRead(ArchiveFileState* file, void* buffer, uint64_t length) {
    FinishPending(file);
    if (file->atEnd) return 0;
    // A damaged file has its position set to 0, so its size counts as 0 and every read returns 0
    // and sets atEnd.
    uint32_t size = file->damaged ? static_cast<uint32_t>(file->position) : file->span.originalSize;
    if (static_cast<uint32_t>(file->position) >= size) {
        file->atEnd = 1;
        return 0;
    }
    uint64_t left = size - static_cast<uint32_t>(file->position);
    uint32_t n = static_cast<uint32_t>(length < left ? length : left);
    // Reached only when the caller asks for 0 bytes; that is not the end of the file.
    if (n == 0) {
        file->atEnd = 0;
        return 0;
    }
    ArchiveRecord* archive = file->archive;
    if (file->span.packed) {
        std::memcpy(buffer, file->unpacked + file->position, n);
    } else if (archive->inMemory == 1) {
        std::memcpy(buffer, archive->image + file->span.start + static_cast<uint32_t>(file->position), n);
    } else {
        uint64_t offset = file->span.start + static_cast<uint32_t>(file->position);
        // Sequential reads leave the OS file at the right offset, so only a seek or another read
        // in between costs a seek.
        if (KitFileTell(file->osFile) != static_cast<int64_t>(offset)) {
            KitFileSeek(file->osFile, static_cast<int64_t>(offset), 0);
        }
        // Byte-sized elements, so that an archive cut short since it was
        // opened gives the bytes it still has and no more.
        int got = KitFileRead(buffer, 1, n, file->osFile);
        n = got > 0 ? static_cast<uint32_t>(got) : 0;
        // The key is applied later (pending kind 2), so the caller's buffer must stay valid until
        // the next call on this file.
        if (file->deferred) {
            file->pendingOffset = offset;
            file->pendingBuffer = buffer;
            file->pendingSize = n;
            file->pendingKind = 2;
        } else {
            ApplyArchiveKey(buffer, n, offset, archive->keyBytes);
        }
    }
    file->atEnd = 0;
    file->position += static_cast<int>(n);
    return n;
}

int ArchiveFileSeek(ArchiveFileState* file, int64_t offset, int origin) {
    FinishPending(file);
    const int64_t size = file->span.originalSize;  // below 2^31
    int64_t base = origin == 1 ? file->position : origin == 2 ? size : 0;
    // base and size lie in 0 .. 2^31, so comparing offset with their
    // difference never overflows; the target is clamped to 0 .. size.
    int64_t target;
    // Example with size 100: from position 40 (origin 1), offset 70 meets 70 >= 60 and gives 100,
    // offset -50 meets -50 <= -40 and gives 0, and offset 10 gives 50.
    if (offset >= size - base) {
        target = size;
    } else if (offset <= -base) {
        target = 0;
    } else {
        target = base + offset;
    }
    // Seeking always succeeds and clears atEnd, so a later read tries again.
    file->position = static_cast<int>(target);
    file->atEnd = 0;
    return 0;
}

int64_t ArchiveFileTell(ArchiveFileState* file) {
    FinishPending(file);
    return file->position;
}

int ArchiveFileAtEnd(ArchiveFileState* file) {
    FinishPending(file);
    // -1 only after a read found no bytes left; a seek clears it.
    return file->atEnd ? -1 : 0;
}

int ArchiveFileClose(ArchiveFileState* file) {
    FinishPending(file);
    KitFree(file->unpacked);
    KitFree(file->packedBlock);
    if (file->osFile) KitFileClose(file->osFile);
    std::memset(file, 0, sizeof *file);
    return 0;
}

// Returns 1 when nothing is pending or the work is done, and 0 while the OS file is still busy, so
// the caller retries.
int CompleteArchiveRead(ArchiveFileState* file) {
    if (!file->deferred) return 1;
    if (file->pendingKind == 1) {
        if (KitFileIsIdle(file->osFile) == 0) return 0;
        ApplyArchiveKey(file->packedBlock, file->span.storedLength, file->pendingOffset, file->archive->keyBytes);
        if (DecodeArchiveFileBlock(&file->span, file->packedBlock, file->unpacked) != 0) {
            // The open has already succeeded; a damaged block serves nothing.
            file->damaged = 1;
            file->position = 0;
        }
        KitFree(file->packedBlock);
        file->packedBlock = nullptr;
        file->pendingKind = 0;
        return 1;
    }
    if (file->pendingKind == 2) {
        if (KitFileIsIdle(file->osFile) == 0) return 0;
        ApplyArchiveKey(file->pendingBuffer, file->pendingSize, file->pendingOffset, file->archive->keyBytes);
        file->pendingKind = 0;
        return 1;
    }
    return 1;
}

// Taken from the decoded record, so a block found damaged after opening still reports its full
// size.
uint32_t GetArchiveFileSize(const ArchiveFileState* file) { return file->record.originalSize; }
