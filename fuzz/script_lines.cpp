// Fuzzes the scanning of script lines (tutorial and demo files are outside
// input) with arbitrary bytes as one line: numbers must saturate and stay
// inside the line, fields must be non-empty, separator-free pieces of the
// line, never reaching past its end.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "play/script_scan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The line reader hands over at most 199 bytes and a terminating zero; a
    // zero byte inside ends the line early, as it does for the loaders.
    char line[ScriptLineSize];
    size_t n = size < ScriptLineSize - 1 ? size : ScriptLineSize - 1;
    std::memcpy(line, data, n);
    line[n] = 0;
    size_t length = std::strlen(line);

    BallSeed seed = {7, 9};
    ScanBallLine(line, &seed);
    int value = 0;
    const char* end = nullptr;
    if (ScanDecimal(line, &value, &end) != 0 && (end <= line || end > line + length)) std::abort();

    char fields[ScriptLineSize];
    std::memcpy(fields, line, length + 1);
    char* parts[5] = {};
    int count = SplitFields(fields, ',', parts, 5);
    if (count < 0 || count > 5) std::abort();
    for (int i = 0; i < count; i++) {
        if (parts[i] < fields || parts[i] >= fields + length) std::abort();
        size_t part = std::strlen(parts[i]);
        if (part == 0 || std::memchr(parts[i], ',', part) != nullptr) std::abort();
        int number = 0;
        ScanDecimal(parts[i], &number, nullptr);
    }
    if (count >= 3) {
        char* lines[3] = {};
        int pieces = SplitFields(parts[2], '/', lines, 3);
        for (int i = 0; i < pieces; i++) {
            size_t piece = std::strlen(lines[i]);
            if (piece == 0 || std::memchr(lines[i], '/', piece) != nullptr) std::abort();
        }
    }
    return 0;
}
