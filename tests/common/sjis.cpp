/*
 * Converts UTF-8 to code page 932 with iconv, returning an empty string if the converter cannot be
 * opened or the conversion fails.
 */
#include "common/sjis.h"

#include <iconv.h>

std::string Cp932(const std::string& utf8) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string();
    std::string out(utf8.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (result == static_cast<size_t>(-1)) return std::string();
    // Trims the buffer to the bytes iconv actually wrote.
    out.resize(out.size() - outLeft);
    return out;
}
