// LocateArchiveForPath: the walk down a full path for an archive that stands in
// for one of its folders, with the one-entry cache of the folder found last,
// and the two settings that shape it (extension and priority).
#include <cstring>

#include "archive/archive_paths.h"
#include "archive/archive_table.h"
#include "kit/kit_files.h"

char ArchiveExtension[ArchiveExtensionSize];
int ArchiveExtensionLength = 0;
int ArchiveFolderFirst = 0;

char CachedArchivePath[FullPathSize];
char CachedOpenPath[FullPathSize];
int CachedPrefixLength = 0;
int CachedArchiveIndex = 0;

int AcquireArchiveCandidate(const char* fullPath, const char* openPath, int hint) {
    return AcquireArchiveAt(fullPath, openPath, hint, 0, 0);
}

ArchiveCandidateAcquire ArchiveLookupAcquire = AcquireArchiveCandidate;

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

const char* Extension() { return ArchiveExtensionLength == 0 ? "ARC" : ArchiveExtension; }

// prefix + component + "." + extension into out; false when it would need
// more than 255 bytes (every deeper candidate is longer still).
bool MakeCandidate(const char* full, int prefixStart, int componentEnd, char* out) {
    const char* ext = Extension();
    size_t extLength = std::strlen(ext);
    size_t length = static_cast<size_t>(componentEnd - prefixStart);
    if (length + 1 + extLength > FullPathSize - 1) return false;
    std::memcpy(out, full + prefixStart, length);
    out[length] = '.';
    std::memcpy(out + length + 1, ext, extLength + 1);
    return true;
}

void GiveInner(const char* inner, char* innerOut) {
    if (!innerOut) return;
    size_t length = std::strlen(inner);  // a tail of a full path: fits
    std::memcpy(innerOut, inner, length + 1);
}

}  // namespace

int SetArchiveFileExtension(const char* text) {
    size_t length = text ? std::strlen(text) : 0;
    if (length >= 1 && length <= ArchiveExtensionSize - 1) {
        std::memcpy(ArchiveExtension, text, length + 1);
        ArchiveExtensionLength = static_cast<int>(length);
    } else {
        ArchiveExtension[0] = 0;
        ArchiveExtensionLength = 0;
    }
    return 0;
}

int SetArchiveFolderFirst(int flag) {
    ArchiveFolderFirst = flag;
    return 0;
}

int LocateArchiveForPath(const char* path, int* indexOut, char* innerOut) {
    // The upper-case full path names archives and is compared; the one as
    // written is what is opened, so that a case-sensitive file system finds
    // the folders as they are spelt.
    char full[FullPathSize];
    char written[FullPathSize];
    if (MakeFullPath(path, full) != 0 || MakeFullPathAsWritten(path, written) != 0) return -1;
    int fullLength = static_cast<int>(std::strlen(full));

    int n = CachedPrefixLength;
    if (n > 0 && fullLength > n && std::memcmp(full, CachedArchivePath, static_cast<size_t>(n)) == 0 &&
        IsSeparator(full[n])) {
        int index = ArchiveLookupAcquire(CachedArchivePath, CachedOpenPath, CachedArchiveIndex);
        if (index < 0) return -1;
        if (indexOut) *indexOut = index;
        GiveInner(full + n + 1, innerOut);
        return 0;
    }

    int i = 0;
    if (full[0] == '\\' && full[1] == '\\') i = 2;
    for (;;) {
        int componentStart = i;
        while (full[i] != 0 && !IsSeparator(full[i])) {
            i += KitIsLeadByte(full + i, KitCharSetIndex) && full[i + 1] != 0 ? 2 : 1;
        }
        // The file's own name never names an archive, nor does an empty one.
        if (full[i] == 0 || i == componentStart) return -1;
        char candidate[FullPathSize];
        char openCandidate[FullPathSize];
        if (!MakeCandidate(full, 0, i, candidate) || !MakeCandidate(written, 0, i, openCandidate)) {
            return -1;
        }
        int index = ArchiveLookupAcquire(candidate, openCandidate, -1);
        if (index >= 0) {
            std::memcpy(CachedArchivePath, candidate, std::strlen(candidate) + 1);
            std::memcpy(CachedOpenPath, openCandidate, std::strlen(openCandidate) + 1);
            CachedPrefixLength = i;
            CachedArchiveIndex = index;
            if (indexOut) *indexOut = index;
            GiveInner(full + i + 1, innerOut);
            return 0;
        }
        i++;  // over the separator: the prefix now holds the component and '\'
    }
}
