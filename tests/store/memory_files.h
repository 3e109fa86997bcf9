// An in-memory stand-in for the platform's file and message-box calls, so the
// ranking store can be driven through every failure: a chosen call fails, a
// file exists but cannot be opened, a file reports a size it does not hold.
// Install() patches PlatformCalls; Remove() puts the real table back.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"

typedef std::vector<uint8_t> Bytes;
typedef std::map<std::string, Bytes> FileSet;

struct CapturedMessage {
    void* owner;
    std::string text;
    std::string caption;
    unsigned int flags;
};

namespace memfs {

extern FileSet Files;
extern std::vector<CapturedMessage> Messages;
// Files that exist but cannot be opened (a lock of another process, a denied
// permission).
extern std::vector<std::string> Unopenable;
// A size the size query reports instead of the real one (a file too big to hold).
extern std::map<std::string, int64_t> ReportedSizes;

// Every file call and message box counts; the call whose number equals FailAt
// fails (0: none). A failing read or write moves half of the bytes first; a
// short read or write (ShortAt) succeeds with half of the bytes.
extern int Calls;
extern int FailAt;
extern int ShortAt;
// When set, the files as they stood just before each call are recorded: what a
// crash at that point would leave on disk.
extern bool RecordStates;
extern std::vector<FileSet> StatesBeforeCall;

void Install();
void Remove();
void Reset();
int OpenHandles();
// The names of calls made so far, for messages of failed tests.
std::string CallLog();

}  // namespace memfs
