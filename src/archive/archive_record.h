// One open archive (ArchiveRecord) and its opening and closing: on disk, read
// whole into memory (preloaded), or over an image its caller holds. Every
// opening checks the header and the geometry of the tables block against the
// file before any pointer into it is formed; what fails is no archive.
#pragma once

#include <cstdint>

#include "archive/archive_format.h"
#include "archive/archive_key.h"
#include "kit/kit_files.h"

struct ArchiveRecord {
    ArchiveHeader header;
    int charSetIndex;
    KitFileRecord* osFile;   // on disk only
    uint8_t* image;          // in memory and preloaded only
    uint8_t* tables;         // owned, except in memory (points into image)
    uint8_t* fileTable;      // tables + fileTableOffset
    uint8_t* dirTable;       // tables + dirTableOffset
    uint8_t* nameTable;      // tables
    const uint8_t* currentDir;  // a directory record inside dirTable
    char path[1024];
    uint8_t keyBytes[ArchiveKeySize];
    int inMemory;
    int callerImage;
    int imageSize;
    int preloadPending;
    KitFileRecord* preloadFile;
    // The archive file's size when it was opened (the image's size in memory):
    // every data range is checked against it.
    uint64_t archiveSize;
};

// The largest archive: absolute offsets are below 2^31.
constexpr uint64_t ArchiveMaxSize = 0x7FFFFFFFull;

int ClearArchiveRecord(ArchiveRecord* record);
// Both give 0, or -1 with why in *why (when why is not null): null when no file
// stands at path (or the record cannot take one), else the words for a file
// that is there but serves as no archive, such as "damaged (cut short)",
// "damaged (its header)", "damaged (empty)", or the system's words for a file
// it may not read.
int OpenArchiveOnDisk(ArchiveRecord* record, const char* path, const char* keyText, const char** why = nullptr);
int OpenArchivePreloaded(ArchiveRecord* record, const char* path, const char* keyText, int noWait,
                         const char** why = nullptr);
int FinishArchivePreload(ArchiveRecord* record);
// Opens an image of size bytes held by the caller; it is unscrambled in place
// and scrambled back when the record is closed. An image that is no archive is
// left untouched.
int OpenArchiveInMemory(ArchiveRecord* record, void* image, int64_t size, const char* keyText);
int CloseArchiveRecord(ArchiveRecord* record);
int DiscardArchive(ArchiveRecord* record);

// Waits while a preload of the record is pending (FinishArchivePreload, with a
// pause between calls).
void WaitForArchivePreload(ArchiveRecord* record);

// The geometry test of an opening: the header fits the archive, the tables
// block lies inside it, and the file table and the root's directory record lie
// inside the tables block. 64-bit arithmetic throughout.
bool ArchiveGeometryIsSound(const ArchiveHeader* header, uint64_t archiveSize);
// The same test with why it fails: null when sound, else "damaged (cut short)"
// for a header or tables block that runs past the file's end, or "damaged (its
// header)".
const char* ArchiveGeometryFault(const ArchiveHeader* header, uint64_t archiveSize);
