/*
 * Reads an archive's directory tree breadth first and, optionally, each file's content. Every
 * directory offset and entry goes through the archive table checks before use, and
 * ReadArchiveFileContent reads a file's stored bytes from the preloaded image or the open file,
 * then decodes them when packed.
 */
#include "lib/archive_listing.h"

#include <set>

#include "archive/archive_tables.h"

namespace {

int ReadStored(ArchiveRecord* a, const ArchiveFileSpan& span, std::vector<uint8_t>* stored) {
    stored->assign(span.storedLength, 0);
    // A preloaded archive is copied from memory once the preload is done; otherwise the stored
    // bytes are read from the file at the span's start and unscrambled with the archive key.
    if (a->inMemory == 1) {
        WaitForArchivePreload(a);
        std::copy(a->image + span.start, a->image + span.start + span.storedLength, stored->begin());
        return 0;
    }
    if (KitFileSeek(a->osFile, static_cast<int64_t>(span.start), 0) != 0) return -1;
    return ReadAndUnscramble(stored->data(), span.storedLength, a->osFile, a->keyBytes);
}

}  // namespace

int ReadArchiveFileContent(ArchiveRecord* a, const ArchiveFileRecord* file,
                           std::vector<uint8_t>* content) {
    ArchiveFileSpan span;
    if (LocateArchiveFileSpan(a, file, &span) != 0) return -1;
    std::vector<uint8_t> stored;
    if (ReadStored(a, span, &stored) != 0) return -1;
    // Unpacked content is the stored bytes themselves, moved rather than copied.
    if (!span.packed) {
        *content = std::move(stored);
        return 0;
    }
    content->assign(span.originalSize, 0);
    return DecodeArchiveFileBlock(&span, stored.data(), content->data());
}

int ListArchive(ArchiveRecord* a, bool readContents, std::vector<ArchiveListedFile>* out) {
    WaitForArchivePreload(a);
    struct Pending {
        uint32_t dirOffset;
        std::string path;
    };
    std::vector<Pending> queue{{0, ""}};
    std::set<uint32_t> visited{0};
    for (size_t q = 0; q < queue.size(); q++) {
        // Copied, not referenced: the push_back below can reallocate the queue.
        Pending here = queue[q];
        ArchiveDirRecord dir;
        if (ReadArchiveDirRecord(a, here.dirOffset, &dir) != 0) return -1;
        if (ArchiveParentDepth(a, here.dirOffset, 200) < 0) return -1;
        if (CheckArchiveDirEntries(a, &dir) != 0) return -1;
        for (uint32_t k = 0; k < dir.entryCount; k++) {
            ArchiveFileRecord record;
            ArchiveNameEntry name;
            if (ReadArchiveDirEntry(a, &dir, k, &record, nullptr) != 0) return -1;
            if (ReadArchiveNameEntry(a, record.nameOffset, &name) != 0 || !name.originalName) return -1;
            ArchiveListedFile item;
            item.path = here.path.empty() ? name.originalName : here.path + "/" + name.originalName;
            if (record.attributes & ArchiveAttributeDirectory) {
                item.isDirectory = true;
                // A second entry naming a directory offset already reached, the root included,
                // ends the walk with -1.
                if (!visited.insert(record.dataOffset).second) return -1;
                queue.push_back({record.dataOffset, item.path});
            } else {
                item.originalSize = record.originalSize;
                item.packed = ArchiveFileIsPacked(a->header.version, &record);
                ArchiveFileSpan span;
                // The span is located even when contents are not read, so an out-of-range file
                // fails the listing either way.
                if (LocateArchiveFileSpan(a, &record, &span) != 0) return -1;
                if (readContents && ReadArchiveFileContent(a, &record, &item.bytes) != 0) return -1;
            }
            // On -1, out keeps the entries listed before the damage.
            out->push_back(std::move(item));
        }
    }
    return 0;
}
