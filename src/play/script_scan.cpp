/*
 * Reads the script files' lines without sscanf. ScanDecimal reads each number, and SplitFields
 * cuts an event line into fields in place. The section readers pull lines through the kit's file
 * reader and put a zero in each buffer's last byte themselves before any scanning.
 */
#include "play/script_scan.h"

#include <climits>

#include "kit/kit.h"

namespace {
// The characters scanf's %d skips before a number.
bool IsScanSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

int ScanDecimal(const char* text, int* value, const char** end) {
    const char* p = text;
    while (IsScanSpace(*p)) p++;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        p++;
    }
    if (!IsDigit(*p)) return 0;
    // Accumulate toward the sign's limit and stop growing once past it: the
    // magnitude of INT_MIN is one more than INT_MAX.
    const int64_t limit = negative ? -int64_t(INT_MIN) : int64_t(INT_MAX);
    int64_t magnitude = 0;
    while (IsDigit(*p)) {
        // Digits are still consumed after the limit is passed, so *end lands past the whole
        // number, and the check keeps the product within int64. With a minus sign, 2147483648
        // reaches the limit exactly and gives INT_MIN; 99999999999 without a sign gives INT_MAX.
        if (magnitude <= limit) magnitude = magnitude * 10 + (*p - '0');
        p++;
    }
    if (magnitude > limit) magnitude = limit;
    *value = int(negative ? -magnitude : magnitude);
    if (end != nullptr) *end = p;
    return 1;
}

void ScanBallLine(const char* line, BallSeed* seed) {
    int key = 0;
    const char* p = nullptr;
    if (ScanDecimal(line, &key, &p) == 0) return;
    seed->key = key;
    if (*p != ',') return;
    int colour = 0;
    if (ScanDecimal(p + 1, &colour, nullptr) != 0) seed->colour = colour;
}

int SplitFields(char* text, char separator, char** fields, int maxFields) {
    int count = 0;
    char* p = text;
    while (count < maxFields) {
        while (*p == separator) p++;
        if (*p == 0) break;
        // Text "100,cursor,,50" gives the three fields 100, cursor and 50, and each separator that
        // ends a field is overwritten by its zero.
        fields[count++] = p;
        while (*p != 0 && *p != separator) p++;
        if (*p == 0) break;
        *p++ = 0;
    }
    return count;
}

int ReadBallSection(int handle, BallSeed* seeds) {
    char line[ScriptLineSize];
    int count = 0;
    while (count < BallCount) {
        if (FileRead_atEnd(handle) != 0) return -1;
        int length = FileRead_readLine(line, ScriptLineSize, handle);
        if (length < 0) return -1;
        line[ScriptLineSize - 1] = 0;
        if (line[0] == 0) return 0;
        // A line with no readable number still takes a slot and leaves that seed as the caller had
        // it.
        ScanBallLine(line, &seeds[count]);
        count++;
    }
    return 0;
}

int ReadEventLine(int handle, char* buffer) {
    if (FileRead_atEnd(handle) != 0) return -1;
    if (FileRead_readLine(buffer, ScriptLineSize, handle) < 0) return -1;
    buffer[ScriptLineSize - 1] = 0;
    return 0;
}
