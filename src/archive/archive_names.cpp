#include "archive/archive_names.h"

#include <cstring>

#include "archive/archive_tables.h"
#include "kit/kit_files.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Whether the inner path holds '\' or '/' outside its double-byte characters.
// It is read by the archive's character set, as its names are: the path is in
// the archive's code page by now, where the second byte of 能 (0x94 0x5C) is no
// separator, while the kit's own set reads UTF-8 and knows no lead bytes.
bool HasSeparator(const ArchiveRecord* archive, const char* path) {
    for (const char* p = path; *p; ++p) {
        if (KitIsLeadByte(p, archive->charSetIndex) && p[1] != 0) {
            ++p;
        } else if (IsSeparator(*p)) {
            return true;
        }
    }
    return false;
}

// Counts and checksum first; the words only when both agree.
bool NameMatches(const ArchiveRecord* archive, const ArchiveFileRecord* record,
                 const PreparedArchiveName* name) {
    ArchiveNameEntry entry;
    if (ReadArchiveNameEntry(archive, record->nameOffset, &entry) != 0) return false;
    if (entry.wordCount != name->wordCount || entry.checksum != name->checksum) return false;
    return std::memcmp(entry.upperName, name->upperName, 4u * name->wordCount) == 0;
}

const uint8_t* Root(const ArchiveRecord* archive) { return archive->dirTable; }

// The directory record a subdirectory's file record leads to, or null.
const uint8_t* SubdirOf(const ArchiveRecord* archive, const uint8_t* fileRecord) {
    ArchiveFileRecord record;
    DecodeArchiveFileRecord(fileRecord, archive->header.version, &record);
    return ArchiveDirRecordAt(archive, record.dataOffset);
}

// One step of a walk: enters the subdirectory named at *position, or returns
// to the root for an empty component standing before a separator. Moves
// *position past the component; *last tells whether it was the path's last
// (the end, or a separator that is the last byte).
struct WalkStep {
    PreparedArchiveName name;
    int length;
    bool last;
    bool prepared;  // false: too long to be a name
};

void NextComponent(const ArchiveRecord* archive, const char** position, WalkStep* step) {
    const char* p = *position;
    step->prepared = PrepareArchiveName(archive->charSetIndex, &step->name, p, &step->length) == 0;
    const char* end = p + step->length;
    step->last = *end == 0 || end[1] == 0;
    *position = *end == 0 ? end : end + 1;
}

bool EnterOrRoot(ArchiveRecord* archive, const WalkStep& step, const char* terminator) {
    if (step.length == 0 && IsSeparator(*terminator)) {
        archive->currentDir = Root(archive);
        return true;
    }
    return step.prepared && EnterArchiveSubdir(archive, &step.name) == 0;
}

}  // namespace

int PrepareArchiveName(int charSetIndex, PreparedArchiveName* name, const char* component,
                       int* lengthOut) {
    int length = 0;
    unsigned sum = 0;
    bool fits = true;
    const char* p = component;
    while (*p != 0 && !IsSeparator(*p)) {
        // A lead byte takes the byte after it, unless that is the end.
        int take = KitIsLeadByte(p, charSetIndex) && p[1] != 0 ? 2 : 1;
        // At least one zero byte must follow the name in upperName.
        if (length + take > PreparedNameSize - 1) fits = false;
        for (int k = 0; k < take; k++) {
            uint8_t b = static_cast<uint8_t>(p[k]);
            if (take == 1 && b >= 'a' && b <= 'z') b = static_cast<uint8_t>(b - 'a' + 'A');
            if (fits) name->upperName[length + k] = b;
            sum += b;
        }
        length += take;
        p += take;
    }
    if (lengthOut) *lengthOut = length;
    if (!fits) {
        name->wordCount = 0;  // matches no entry of a sound archive
        name->checksum = 0;
        return -1;
    }
    name->wordCount = static_cast<uint16_t>((length + 4) / 4);
    std::memset(name->upperName + length, 0, static_cast<size_t>(name->wordCount) * 4 - length);
    name->checksum = static_cast<uint16_t>(sum & 0xFFFF);
    return 0;
}

const uint8_t* FindArchiveDirEntry(const ArchiveRecord* archive, const uint8_t* dirRecord,
                                   const PreparedArchiveName* name, bool wantDirectory) {
    if (!dirRecord || name->wordCount == 0) return nullptr;
    ArchiveDirRecord dir;
    DecodeArchiveDirRecord(dirRecord, &dir);
    if (CheckArchiveDirEntries(archive, &dir) != 0) return nullptr;
    for (uint32_t k = 0; k < dir.entryCount; k++) {
        ArchiveFileRecord record;
        uint32_t offset;
        if (ReadArchiveDirEntry(archive, &dir, k, &record, &offset) != 0) return nullptr;
        bool isDirectory = (record.attributes & ArchiveAttributeDirectory) != 0;
        if (isDirectory != wantDirectory) continue;
        if (NameMatches(archive, &record, name)) return archive->fileTable + offset;
    }
    return nullptr;
}

int EnterArchiveSubdir(ArchiveRecord* archive, const PreparedArchiveName* name) {
    WaitForArchivePreload(archive);
    const uint8_t* found = FindArchiveDirEntry(archive, archive->currentDir, name, true);
    const uint8_t* subdir = found ? SubdirOf(archive, found) : nullptr;
    if (!subdir) return -1;
    archive->currentDir = subdir;
    return 0;
}

int ChangeArchiveDir(ArchiveRecord* archive, const char* path, int restoreOnFail,
                     PreparedArchiveName* nameOut) {
    WaitForArchivePreload(archive);
    if (!path || !archive->dirTable) return -1;
    if (std::strcmp(path, ".") == 0) return 0;
    if (std::strcmp(path, "\\") == 0 || std::strcmp(path, "/") == 0) {
        archive->currentDir = Root(archive);
        return 0;
    }
    if (std::strcmp(path, "..") == 0) {
        ArchiveDirRecord dir;
        DecodeArchiveDirRecord(archive->currentDir, &dir);
        if (dir.parentOffset == ArchiveNoOffset) return -1;
        const uint8_t* parent = ArchiveDirRecordAt(archive, dir.parentOffset);
        if (!parent) return -1;
        archive->currentDir = parent;
        return 0;
    }
    const uint8_t* remembered = archive->currentDir;
    if (!HasSeparator(archive, path)) {
        PreparedArchiveName name;
        int result = PrepareArchiveName(archive->charSetIndex, &name, path, nullptr) == 0
                         ? EnterArchiveSubdir(archive, &name)
                         : -1;
        if (nameOut) *nameOut = name;
        return result;
    }
    const char* position = path;
    for (;;) {
        WalkStep step;
        const char* start = position;
        NextComponent(archive, &position, &step);
        if (!EnterOrRoot(archive, step, start + step.length)) {
            if (restoreOnFail) archive->currentDir = remembered;
            if (nameOut) *nameOut = step.name;
            return -1;
        }
        if (step.last) {
            if (nameOut) *nameOut = step.name;
            return 0;
        }
    }
}

const uint8_t* FindArchiveFile(ArchiveRecord* archive, const char* innerPath) {
    if (!innerPath || !archive->dirTable) return nullptr;
    const uint8_t* remembered = archive->currentDir;
    const uint8_t* found = nullptr;
    if (!HasSeparator(archive, innerPath)) {
        PreparedArchiveName name;
        if (PrepareArchiveName(archive->charSetIndex, &name, innerPath, nullptr) == 0) {
            found = FindArchiveDirEntry(archive, archive->currentDir, &name, false);
        }
        return found;
    }
    const char* position = innerPath;
    for (;;) {
        WalkStep step;
        const char* start = position;
        NextComponent(archive, &position, &step);
        if (step.last) {
            // The last component names the file; a directory of that name
            // makes the path a directory's.
            if (step.prepared && step.length > 0 &&
                !FindArchiveDirEntry(archive, archive->currentDir, &step.name, true)) {
                found = FindArchiveDirEntry(archive, archive->currentDir, &step.name, false);
            }
            break;
        }
        if (!EnterOrRoot(archive, step, start + step.length)) break;
    }
    archive->currentDir = remembered;
    return found;
}

int SetArchiveDir(ArchiveRecord* archive, const char* path) {
    return ChangeArchiveDir(archive, path, 1, nullptr);
}

int GetArchiveDir(ArchiveRecord* archive, char* buffer, int size) {
    WaitForArchivePreload(archive);
    if (!archive->dirTable || !archive->currentDir) return -1;
    // The chain from the current directory up to the root, at most 200 levels.
    const char* names[ArchiveDirDepthLimit];
    int depth = 0;
    int length = 0;
    ArchiveDirRecord dir;
    DecodeArchiveDirRecord(archive->currentDir, &dir);
    while (dir.selfOffset != 0 && dir.selfOffset != ArchiveNoOffset) {
        if (depth == ArchiveDirDepthLimit) return -1;
        ArchiveFileRecord self;
        ArchiveNameEntry entry;
        if (ReadArchiveFileRecord(archive, dir.selfOffset, &self) != 0 ||
            ReadArchiveNameEntry(archive, self.nameOffset, &entry) != 0 || !entry.originalName) {
            return -1;
        }
        size_t nameLength = std::strlen(entry.originalName);  // its NUL lies inside the block
        if (length + 1 + nameLength > ArchiveDirPathLimit) return -1;
        length += 1 + static_cast<int>(nameLength);
        names[depth++] = entry.originalName;
        if (dir.parentOffset == ArchiveNoOffset || ReadArchiveDirRecord(archive, dir.parentOffset, &dir) != 0) {
            return -1;  // a chain that ends before the root is broken
        }
    }
    if (size <= 0 || !buffer || size < length + 1) return length + 1;
    char* out = buffer;
    for (int i = depth - 1; i >= 0; i--) {
        size_t nameLength = std::strlen(names[i]);
        *out++ = '\\';
        std::memcpy(out, names[i], nameLength);
        out += nameLength;
    }
    *out = 0;
    return 0;
}
