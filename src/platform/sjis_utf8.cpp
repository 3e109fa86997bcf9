// Shift-JIS (code page 932) to UTF-8, for showing the game's texts in a message
// box or on stderr. Undecodable bytes become U+FFFD so that a damaged text
// still shows what it can.
#include <iconv.h>

#include <cerrno>
#include <cstring>

#include "platform/platform.h"

namespace {

const char ReplacementUtf8[] = "\xEF\xBF\xBD";  // U+FFFD

bool PutReplacement(char*& out, size_t& left) {
    if (left < 3) return false;
    std::memcpy(out, ReplacementUtf8, 3);
    out += 3;
    left -= 3;
    return true;
}

// Without a CP932 converter, ASCII still passes and everything else is marked.
int FallbackConvert(const char* sjis, char* out, int size) {
    char* o = out;
    size_t left = static_cast<size_t>(size) - 1;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(sjis); *p; ++p) {
        if (*p < 0x80) {
            if (left < 1) break;
            *o++ = static_cast<char>(*p);
            --left;
        } else if (!PutReplacement(o, left)) {
            break;
        }
    }
    *o = 0;
    return static_cast<int>(o - out);
}

}  // namespace

int PlatformSjisToUtf8(const char* sjis, char* out, int size) {
    if (!out || size <= 0) return 0;
    out[0] = 0;
    if (!sjis) return 0;
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return FallbackConvert(sjis, out, size);

    char* in = const_cast<char*>(sjis);
    size_t inLeft = std::strlen(sjis);
    char* o = out;
    size_t outLeft = static_cast<size_t>(size) - 1;  // room for the NUL
    while (inLeft > 0) {
        size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
        if (r != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) break;  // full: iconv writes whole characters only
        // EILSEQ or EINVAL (a lead byte at the end): mark one byte and go on.
        if (!PutReplacement(o, outLeft)) break;
        ++in;
        --inLeft;
    }
    iconv_close(cd);
    *o = 0;
    return static_cast<int>(o - out);
}
