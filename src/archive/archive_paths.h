// Full paths and the lookup of the archive that stands in for a folder of a
// path. A full path is at most 255 bytes: a drive ("Z:") or two backslashes,
// '\' separators only, a-z upper-cased outside double-byte characters, and
// "." and ".." resolved in every component but the last. Paths here are read
// with the kit's character set (KitCharSetIndex).
#pragma once

constexpr int FullPathSize = 256;        // buffers of full paths and candidates
constexpr int PathComponentSize = 260;   // the current directory, one component
constexpr int ArchiveExtensionSize = 64;

// The full path of path (null: the current directory as the system reports
// it, upper-cased) into out (FullPathSize bytes). 0, or -1 when the current
// directory cannot be had or the full path (or one of its components) would
// not fit; out is then "".
int MakeFullPath(const char* path, char* out);
// The same with every byte as written (no upper-casing). Its bytes stand at
// the same places as MakeFullPath's: only the case of a-z differs.
int MakeFullPathAsWritten(const char* path, char* out);

// Settings of the lookup (plain stores, meant to be set before files are
// opened). Both return 0.
int SetArchiveFileExtension(const char* text);  // 1 to 63 characters; else "ARC"
int SetArchiveFolderFirst(int flag);            // non-zero: the loose file first

extern char ArchiveExtension[ArchiveExtensionSize];
extern int ArchiveExtensionLength;
extern int ArchiveFolderFirst;

// The one-entry cache of the lookup. CachedOpenPath is CachedArchivePath as
// its caller wrote it, for opening the file again after a release.
extern char CachedArchivePath[FullPathSize];
extern char CachedOpenPath[FullPathSize];
extern int CachedPrefixLength;
extern int CachedArchiveIndex;

// Finds the archive standing in for a folder of path, with one reference taken
// on it: 0 with its table index in *indexOut and the inner path (upper-case,
// the rest of the full path behind that folder) in innerOut (FullPathSize
// bytes, may be null); -1 when none does, both outputs unwritten. A path whose
// full path does not fit finds none. Callers hold ArchiveLayerLock.
int LocateArchiveForPath(const char* path, int* indexOut, char* innerOut);

// How the lookup acquires a candidate: AcquireArchiveAt with mode 0 and
// noWait 0. Tests put a recorder here to see which candidates are tried.
typedef int (*ArchiveCandidateAcquire)(const char* fullPath, const char* openPath, int hint);
extern ArchiveCandidateAcquire ArchiveLookupAcquire;
int AcquireArchiveCandidate(const char* fullPath, const char* openPath, int hint);
