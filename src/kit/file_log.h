// The switch of the kit's log file, shared between the kit's window settings
// (EnableLogFile sets it) and KitWriteLog (reads it).
#pragma once

// Non-zero: KitWriteLog appends to KitLogFileName in the working directory.
// Off at start, so nothing is written until EnableLogFile(1).
extern int KitLogEnabled;

constexpr const char* KitLogFileName = "Log.txt";
