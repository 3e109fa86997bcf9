// The numbers of a ranking row as the screens show them. Rows come from a file
// that can be forged, so every field may hold any value of its type (a score of
// -2147483648, month 255, a negative year); these never write past the buffer
// and never fail. RankingFieldTextSize holds the longest text of each.
#pragma once

#include "store/ranking.h"

constexpr int RankingFieldTextSize = 16;

// "%05d" of the score: "01000", "-0012", "-2147483648".
void FormatRankingScore(char* out, int size, const RankingEntry* entry);
// "%02d/%02d/%02d" of the year modulo 100 (negative for a negative year), the
// month and the day: "26/03/09".
void FormatRankingDate(char* out, int size, const RankingEntry* entry);
// "%02d:%02d:%02d" of the hour, minute and second.
void FormatRankingTime(char* out, int size, const RankingEntry* entry);
