// Reading the tutorial script and the demo files: their numbers, their fields
// and their ball section. Both files share one line grammar; only the event
// words differ, so the pieces here are shared and each loader keeps its words.
#pragma once

#include <cstdint>

#include "play/script_cursor.h"

// The line reader hands over at most 199 bytes and the terminating zero.
constexpr int ScriptLineSize = 200;

// Reads one decimal number the way scanf's %d accepts it: white space first,
// then an optional sign and at least one digit. Values beyond the int range
// saturate at INT_MIN or INT_MAX instead of wrapping. Gives 1 and sets *value
// (and *end, when given, just past the number) when a number was read, else 0
// and leaves both alone.
int ScanDecimal(const char* text, int* value, const char** end);

// A ball line: "%d,%d". A value that cannot be read leaves the seed's field as
// it was; the comma must follow the first number directly.
void ScanBallLine(const char* line, BallSeed* seed);

// Cuts text in place into at most maxFields fields at the separator: a run of
// separators counts as one, separators at the start are skipped, so no field
// is empty. A last field runs to the next separator; whatever follows the
// maxFields-th field is dropped. Gives the number of fields.
int SplitFields(char* text, char separator, char** fields, int maxFields);

// Reads the ball section of an open script into seeds[0..99]: one seed per
// line until an empty line (consumed) or the 100th seed. Gives 0 when the
// section ended, -1 when the file ended (or could not be read) inside it.
int ReadBallSection(int handle, BallSeed* seeds);

// Reads the next event line into buffer; 0 when a line was read, -1 at the end
// of the file or when no line could be read.
int ReadEventLine(int handle, char* buffer);
