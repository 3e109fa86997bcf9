#include "archive/archive_find.h"

#include <iconv.h>

#include <cstdio>
#include <cstring>

#include "archive/archive_inner_path.h"
#include "archive/archive_names.h"
#include "archive/archive_paths.h"
#include "archive/archive_table.h"
#include "archive/archive_tables.h"
#include "archive/archive_wildcard.h"

namespace {

bool IsFindSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

// Upper-cases a-z outside the double-byte characters of the archive's
// character set (the names inside it are upper-cased by that set, not by the
// kit's, which reads UTF-8 paths).
void UpperCaseArchiveText(char* text, int charSetIndex) {
    for (char* p = text; *p; ++p) {
        if (KitIsLeadByte(p, charSetIndex) && p[1] != 0) {
            ++p;
        } else if (*p >= 'a' && *p <= 'z') {
            *p = static_cast<char>(*p - 'a' + 'A');
        }
    }
}

// A name as written in the archive's code page, as this system's callers read
// names (UTF-8), into out (size bytes with its NUL). false when it has no such
// form or does not fit.
bool NameForCaller(const ArchiveRecord* archive, const char* name, char* out, size_t size) {
    size_t length = std::strlen(name);
    bool ascii = true;
    for (size_t i = 0; i < length && ascii; i++) ascii = static_cast<unsigned char>(name[i]) < 0x80;
    if (ascii) {
        if (length + 1 > size) return false;
        std::memcpy(out, name, length + 1);
        return true;
    }
    char codePage[16];
    std::snprintf(codePage, sizeof codePage, "CP%u", ArchiveNameCodePage(archive));
    iconv_t cd = iconv_open("UTF-8", codePage);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    char* in = const_cast<char*>(name);
    size_t inLeft = length;
    char* o = out;
    size_t outLeft = size - 1;  // room for the NUL
    size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    if (r == static_cast<size_t>(-1) || inLeft != 0) return false;
    *o = 0;
    return true;
}

void FillDate(uint64_t fileTime, DateRecord* out) {
    if (KitFileTimeToDate(fileTime, out) != 0) std::memset(out, 0, sizeof *out);
}

void FillDots(const char* name, FileFindData* out) {
    std::memset(out, 0, sizeof *out);
    std::memcpy(out->name, name, std::strlen(name) + 1);
    out->isDirectory = 1;
}

// Tests entry k of the directory (a file record) against the pattern and
// fills out when it matches and can be reported. true when it is reported.
bool StepOverRecord(const ArchiveFindState* s, const ArchiveDirRecord* dir, uint32_t k,
                    FileFindData* out) {
    const ArchiveRecord* archive = s->archive;
    ArchiveFileRecord file;
    ArchiveNameEntry name;
    if (ReadArchiveDirEntry(archive, dir, k, &file, nullptr) != 0) return false;
    if (ReadArchiveNameEntry(archive, file.nameOffset, &name) != 0) return false;
    // The upper-case name is matched within its 4 x wordCount bytes.
    const char* upper = reinterpret_cast<const char*>(name.upperName);
    if (MatchWildcardBounded(archive->charSetIndex, upper, 4u * name.wordCount, s->pattern) != 0) {
        return false;
    }
    char written[sizeof out->name];
    if (!name.originalName || !NameForCaller(archive, name.originalName, written, sizeof written)) {
        return false;
    }
    if (!out) return true;
    std::memset(out, 0, sizeof *out);
    std::memcpy(out->name, written, std::strlen(written) + 1);
    out->isDirectory = (file.attributes & ArchiveAttributeDirectory) ? 1 : 0;
    out->sizeLow = file.originalSize;
    out->sizeHigh = 0;
    FillDate(file.createTime, &out->creationTime);
    FillDate(file.writeTime, &out->lastWriteTime);
    return true;
}

ArchiveFindState* StateOf(intptr_t state) {
    if (state == -1 || state == 0) return nullptr;
    return reinterpret_cast<ArchiveFindState*>(state);
}

LayerFindHandle* HandleOf(intptr_t handle) {
    if (handle == -1 || handle == 0) return nullptr;
    return reinterpret_cast<LayerFindHandle*>(handle);
}

}  // namespace

int StepArchiveFind(ArchiveFindState* s, FileFindData* out) {
    ArchiveDirRecord dir;
    DecodeArchiveDirRecord(s->dir, &dir);
    const int64_t special = dir.parentOffset == ArchiveNoOffset ? 1 : 2;
    const int64_t total = special + dir.entryCount;
    if (s->nextIndex >= total) return -1;
    for (int64_t i = s->nextIndex; i < total; i++) {
        bool reported;
        if (i < special) {
            const char* dots = i == 0 ? "." : "..";
            reported = MatchWildcard(s->archive->charSetIndex, dots, s->pattern) == 0;
            if (reported && out) FillDots(dots, out);
        } else {
            reported = StepOverRecord(s, &dir, static_cast<uint32_t>(i - special), out);
        }
        if (reported) {
            s->nextIndex = i;
            return 0;
        }
    }
    s->nextIndex = total;
    return -1;
}

intptr_t FindFirstInArchive(ArchiveRecord* archive, const char* innerPattern, FileFindData* out) {
    if (!archive || !innerPattern || !archive->tables) return -1;
    WaitForArchivePreload(archive);
    char converted[FullPathSize];
    if (ConvertPathForArchive(archive, innerPattern, converted, sizeof converted) != 0) return -1;

    // The last separator, stepping over double-byte characters whole.
    const int charSet = archive->charSetIndex;
    const char* cut = nullptr;
    for (const char* p = converted; *p; ++p) {
        if (KitIsLeadByte(p, charSet) && p[1] != 0) {
            ++p;
        } else if (IsFindSeparator(*p)) {
            cut = p;
        }
    }
    char dirPart[FullPathSize] = "";
    const char* filePart = converted;
    if (cut) {
        size_t length = static_cast<size_t>(cut - converted);
        std::memcpy(dirPart, converted, length);
        dirPart[length] = 0;
        filePart = cut + 1;
    }
    if (std::strlen(filePart) >= FindPatternSize) return -1;

    ArchiveFindState* s = static_cast<ArchiveFindState*>(KitAlloc(sizeof(ArchiveFindState)));
    if (!s) return -1;
    std::memset(s, 0, sizeof *s);
    s->archive = archive;
    std::memcpy(s->pattern, filePart, std::strlen(filePart) + 1);
    UpperCaseArchiveText(s->pattern, charSet);
    UpperCaseArchiveText(dirPart, charSet);

    const uint8_t* dir = archive->currentDir;
    if (dirPart[0] != 0) {
        const uint8_t* saved = archive->currentDir;
        int changed = ChangeArchiveDir(archive, dirPart, 0, nullptr);
        dir = archive->currentDir;
        archive->currentDir = saved;
        if (changed != 0) dir = nullptr;
    }
    // A directory whose entries leave the file table cannot be listed.
    ArchiveDirRecord record;
    if (dir) DecodeArchiveDirRecord(dir, &record);
    if (!dir || CheckArchiveDirEntries(archive, &record) != 0) {
        KitFree(s);
        return -1;
    }
    s->dir = dir;
    s->nextIndex = 0;
    if (StepArchiveFind(s, out) != 0) {
        KitFree(s);
        return -1;
    }
    s->nextIndex++;
    return reinterpret_cast<intptr_t>(s);
}

int FindNextInArchive(intptr_t state, FileFindData* out) {
    ArchiveFindState* s = StateOf(state);
    if (!s || StepArchiveFind(s, out) != 0) return -1;
    s->nextIndex++;
    return 0;
}

int FindCloseInArchive(intptr_t state) {
    KitFree(StateOf(state));
    return 0;
}

intptr_t ArchiveLayerFindFirst(const char* pattern, FileFindData* out) {
    // No pattern names nothing (the lookup would take it for the current
    // directory).
    if (!pattern) return -1;
    LayerFindHandle* h = static_cast<LayerFindHandle*>(KitAlloc(sizeof(LayerFindHandle)));
    if (!h) return -1;
    std::memset(h, 0, sizeof *h);
    EnterArchiveLayerLock();
    int index = -1;
    char inner[FullPathSize];
    bool found;
    // The priority of loose files plays no part: where an archive stands in
    // for a folder of the pattern's path, the search runs inside it.
    if (LocateArchiveForPath(pattern, &index, inner) != 0) {
        h->inArchive = 0;
        h->diskSearch = KitFindFirst(pattern, out);
        found = h->diskSearch != -1;
    } else {
        h->inArchive = 1;
        h->archiveIndex = index;
        intptr_t state = FindFirstInArchive(&OpenArchiveTable[index]->record, inner, out);
        found = state != -1;
        if (found) {
            h->state = reinterpret_cast<ArchiveFindState*>(state);
        } else {
            ReleaseArchiveReference(index);
        }
    }
    LeaveArchiveLayerLock();
    if (!found) {
        KitFree(h);
        return -1;
    }
    return reinterpret_cast<intptr_t>(h);
}

int ArchiveLayerFindNext(intptr_t handle, FileFindData* out) {
    LayerFindHandle* h = HandleOf(handle);
    if (!h) return -1;
    if (h->inArchive == 1) return FindNextInArchive(reinterpret_cast<intptr_t>(h->state), out);
    return KitFindNext(h->diskSearch, out);
}

int ArchiveLayerFindClose(intptr_t handle) {
    LayerFindHandle* h = HandleOf(handle);
    if (!h) return -1;
    if (h->inArchive == 1) {
        KitFree(h->state);
        EnterArchiveLayerLock();
        ReleaseArchiveReference(h->archiveIndex);
        LeaveArchiveLayerLock();
    } else {
        KitFindClose(h->diskSearch);
    }
    KitFree(h);
    return 0;
}
