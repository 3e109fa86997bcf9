// Double-byte character services. A lead byte and the byte after it form one
// character whose second byte may be '\' or a letter; scans step over the pair
// whole. A lead byte just before the terminating NUL stands alone, so no scan
// ever steps past the end of its text.
#include <cstddef>

#include "kit/kit_files.h"

// Paths on this system are UTF-8, which never puts '\', '/', ':' or a-z inside
// a multi-byte character: no byte of a path needs the pair rule.
int KitCharSetIndex = KitCharSetNone;

int KitIsLeadByte(const char* p, int charSetIndex) {
    if (!p) return 0;
    unsigned char b = static_cast<unsigned char>(*p);
    switch (charSetIndex) {
        case 2:
        case 3:
        case 4:
            return b >= 0x80;
        case KitCharSetNone:
            return 0;
        default:  // 0, 1 and anything unknown: code page 932
            return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    }
}

int KitCharKindAt(const char* text, int index, int charSetIndex) {
    if (!text || index < 0) return -1;
    int i = 0;
    while (text[i] != 0) {
        if (KitIsLeadByte(text + i, charSetIndex) && text[i + 1] != 0) {
            if (index == i) return 1;
            if (index == i + 1) return 2;
            i += 2;
        } else {
            // A lone lead byte before the NUL still reads as a lead byte.
            if (index == i) return KitIsLeadByte(text + i, charSetIndex) ? 1 : 0;
            i += 1;
        }
        if (i > index) break;
    }
    return -1;
}

char* KitFindChar(const char* text, int ch) {
    if (!text) return nullptr;
    const char wanted = static_cast<char>(ch);
    for (const char* p = text;; ++p) {
        if (*p == wanted) return const_cast<char*>(p);
        if (*p == 0) return nullptr;
        if (KitIsLeadByte(p, KitCharSetIndex) && p[1] != 0) ++p;
    }
}

void KitUpperCase(char* text) {
    if (!text) return;
    for (char* p = text; *p; ++p) {
        if (KitIsLeadByte(p, KitCharSetIndex) && p[1] != 0) {
            ++p;
        } else if (*p >= 'a' && *p <= 'z') {
            *p = static_cast<char>(*p - 'a' + 'A');
        }
    }
}
