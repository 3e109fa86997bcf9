/*
 * Converts a UTF-8 path into the code page of the archive's names with iconv, so that it can be
 * compared with the stored names; a path of ASCII bytes only is copied without conversion.
 */
#include "archive/archive_inner_path.h"

#include <iconv.h>

#include <cstdio>
#include <cstring>

unsigned ArchiveNameCodePage(const ArchiveRecord* archive) {
    // Headers of versions 0 to 3 decode codePage as 0, so their archives get 932.
    return archive->header.codePage != 0 ? archive->header.codePage : 932u;
}

int ConvertPathForArchive(const ArchiveRecord* archive, const char* utf8, char* out, int size) {
    if (!utf8 || !out || size <= 0) return -1;
    size_t length = std::strlen(utf8);
    bool ascii = true;
    for (size_t i = 0; i < length; i++) ascii = ascii && static_cast<unsigned char>(utf8[i]) < 0x80;
    if (ascii) {
        if (length + 1 > static_cast<size_t>(size)) return -1;
        std::memcpy(out, utf8, length + 1);
        return 0;
    }
    char codePage[16];
    std::snprintf(codePage, sizeof codePage, "CP%u", ArchiveNameCodePage(archive));
    iconv_t cd = iconv_open(codePage, "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return -1;
    char* in = const_cast<char*>(utf8);
    size_t inLeft = length;
    char* o = out;
    // For example, size 260 gives iconv 259 bytes of room; a longer result makes iconv fail, and
    // the function returns -1.
    size_t outLeft = static_cast<size_t>(size) - 1;  // room for the NUL
    size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
    // Flush any shift state; the code pages here have none, but be complete.
    if (r != static_cast<size_t>(-1)) r = iconv(cd, nullptr, nullptr, &o, &outLeft);
    iconv_close(cd);
    if (r == static_cast<size_t>(-1) || inLeft != 0) {
        out[0] = 0;
        return -1;
    }
    *o = 0;
    return 0;
}
