/*
 * Turns the score, date and time of one ranking row into fixed-width text with snprintf, one
 * helper per field, each bounded by the caller's size.
 */
#include "store/ranking_text.h"

#include <cstdio>

// snprintf truncates at size - 1 and always terminates; a size of 0 or less
// writes nothing.
void FormatRankingScore(char* out, int size, const RankingEntry* entry) {
    if (size <= 0) {
        return;
    }
    snprintf(out, static_cast<size_t>(size), "%05d", static_cast<int>(entry->score));
}

void FormatRankingDate(char* out, int size, const RankingEntry* entry) {
    if (size <= 0) {
        return;
    }
    // A default row, with year, month and day 0, prints "00/00/00"; year % 100 keeps the sign, so
    // a year of -7 prints "-7" in the first field.
    snprintf(out, static_cast<size_t>(size), "%02d/%02d/%02d", static_cast<int>(entry->year % 100),
             static_cast<int>(entry->month), static_cast<int>(entry->day));
}

void FormatRankingTime(char* out, int size, const RankingEntry* entry) {
    if (size <= 0) {
        return;
    }
    snprintf(out, static_cast<size_t>(size), "%02d:%02d:%02d", static_cast<int>(entry->hour),
             static_cast<int>(entry->minute), static_cast<int>(entry->second));
}
