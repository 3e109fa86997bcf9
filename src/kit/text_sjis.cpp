// Code page 932 decoding. iconv defines the mapping; it is asked once for every
// single byte and every lead/trail pair and the answers are kept in tables, so
// that drawing twenty lines of text a frame costs table look-ups, not iconv
// calls.
#include "kit/text_sjis.h"

#include <iconv.h>

#include <cstring>

namespace kitdraw {

namespace {

// Shift-JIS lead bytes and the range of trail bytes.
constexpr int TrailFirst = 0x40, TrailLast = 0xFC;
constexpr int TrailCount = TrailLast - TrailFirst + 1;
inline bool IsLeadByte(unsigned b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
inline int LeadIndex(unsigned b) {
    return b <= 0x9F ? int(b - 0x81) : int(b - 0xE0 + 31);
}
constexpr int LeadCount = 31 + 29;

// 0: undefined. Every code page 932 character lies in the Basic Multilingual Plane.
uint16_t SingleTable[256];
uint16_t PairTable[LeadCount][TrailCount];
bool TablesReady = false;

// One character through iconv; 0 when it does not convert to exactly one.
uint16_t ConvertOne(iconv_t cd, const char* bytes, size_t length) {
    char in[2];
    std::memcpy(in, bytes, length);
    uint32_t out[4] = {0, 0, 0, 0};
    char* inPtr = in;
    char* outPtr = reinterpret_cast<char*>(out);
    size_t inLeft = length, outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    if (r == size_t(-1) || inLeft != 0 || sizeof out - outLeft != 4) return 0;
    return out[0] > 0 && out[0] <= 0xFFFF ? uint16_t(out[0]) : 0;
}

iconv_t OpenConverter() {
    // Little-endian UTF-32 so that the words read back directly on this machine.
    const char* names[] = {"CP932", "WINDOWS-31J", "SHIFT_JIS"};
    for (const char* name : names) {
        iconv_t cd = iconv_open("UTF-32LE", name);
        if (cd != iconv_t(-1)) return cd;
    }
    return iconv_t(-1);
}

void BuildTables() {
    TablesReady = true;
    for (int b = 0; b < 0x80; b++) SingleTable[b] = uint16_t(b);  // ASCII, if iconv is missing
    iconv_t cd = OpenConverter();
    if (cd == iconv_t(-1)) return;
    for (int b = 0; b < 256; b++) {
        if (IsLeadByte(unsigned(b))) continue;
        char c = char(b);
        SingleTable[b] = b == 0 ? 0 : ConvertOne(cd, &c, 1);
    }
    for (int lead = 0x81; lead <= 0xFC; lead++) {
        if (!IsLeadByte(unsigned(lead))) continue;
        for (int trail = TrailFirst; trail <= TrailLast; trail++) {
            char pair[2] = {char(lead), char(trail)};
            PairTable[LeadIndex(unsigned(lead))][trail - TrailFirst] = ConvertOne(cd, pair, 2);
        }
    }
    iconv_close(cd);
}

}  // namespace

uint32_t DecodeCp932(const unsigned char* text, int length, int* used) {
    if (!TablesReady) BuildTables();
    unsigned b = text[0];
    *used = 1;
    if (IsLeadByte(b)) {
        if (length >= 2 && text[1] >= TrailFirst && text[1] <= TrailLast) {
            uint16_t c = PairTable[LeadIndex(b)][text[1] - TrailFirst];
            if (c != 0) {
                *used = 2;
                return c;
            }
        }
        return UndecodableCharacter;
    }
    uint16_t c = SingleTable[b];
    return c != 0 || b == 0 ? c : UndecodableCharacter;
}

}  // namespace kitdraw
