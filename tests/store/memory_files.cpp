/*
 * Replaces the platform's file and message-box calls with functions that work on an in-memory map
 * of file names to bytes, so a test can set up files and check exactly what a caller left behind.
 * Every replaced call goes through Enter, which numbers it, logs its name and, if asked to,
 * records the files as they stood before it. A call whose number matches FailAt fails, and one
 * matching ShortAt moves only half of its bytes. Open handles live in a map keyed by handle value,
 * and an open name cannot be opened again, renamed or removed. Install patches PlatformCalls and
 * Remove puts the saved table back.
 */
#include "memory_files.h"

#include <algorithm>
#include <cstring>

namespace memfs {

FileSet Files;
std::vector<CapturedMessage> Messages;
std::vector<std::string> Unopenable;
std::map<std::string, int64_t> ReportedSizes;
int Calls = 0;
int FailAt = 0;
int ShortAt = 0;
bool RecordStates = false;
std::vector<FileSet> StatesBeforeCall;

namespace {

struct Handle {
    std::string name;
    int mode;
    size_t position;
};

// Open handles by value; closing a handle removes its entry.
std::map<PlatformFile, Handle> Handles;
// Handles count up from 100 and are never handed out twice, even across Reset, which does not
// rewind this.
PlatformFile NextHandle = 100;
// The table as it was at the last Install, put back by Remove.
PlatformFunctions Saved;
std::string Log;

// Counts the call; true when this one is to fail.
bool Enter(const char* name) {
    // The snapshot is taken before Calls grows, so StatesBeforeCall[n - 1] holds the files just
    // before call number n.
    if (RecordStates) {
        StatesBeforeCall.push_back(Files);
    }
    Calls++;
    Log += name;
    Log += ' ';
    // After the increment Calls is at least 1, so a FailAt of 0 never matches.
    return Calls == FailAt;
}

// Compares the number Enter just gave out, so it means something only right after Enter in the
// same call.
bool Short() { return Calls == ShortAt; }

int MessageBox(void* owner, const char* text, const char* caption, unsigned int flags) {
    // A message box is counted like a file call, but it always succeeds, even when its number is
    // FailAt.
    Enter("message");
    Messages.push_back({owner, text, caption, flags});
    return 1;
}

PlatformFile Open(const char* path, int mode) {
    if (Enter("open")) return PlatformInvalidFile;
    std::string name = path;
    if (std::find(Unopenable.begin(), Unopenable.end(), name) != Unopenable.end()) return PlatformInvalidFile;
    // Any open handle on the same name blocks the open, whatever mode either uses.
    for (auto& h : Handles) {
        if (h.second.name == name) return PlatformInvalidFile;  // no sharing while open
    }
    if (mode == PlatformOpenRead) {
        if (!Files.count(name)) return PlatformInvalidFile;
    } else if (mode == PlatformOpenCreateWrite) {
        // Opening for writing creates the file or empties it, and drops any size override.
        Files[name].clear();
        ReportedSizes.erase(name);
    } else {
        // Any other mode fails, so only read and create-write are supported.
        return PlatformInvalidFile;
    }
    PlatformFile h = NextHandle++;
    Handles[h] = {name, mode, 0};
    return h;
}

int Read(PlatformFile file, void* buffer, uint32_t size, uint32_t* done) {
    bool fail = Enter("read");
    *done = 0;
    auto it = Handles.find(file);
    // An unknown handle, or one opened for writing, reads nothing.
    if (it == Handles.end() || it->second.mode != PlatformOpenRead) return 0;
    Bytes& bytes = Files[it->second.name];
    // The min keeps the subtraction from wrapping if the position ever passes the end of the file.
    size_t available = bytes.size() - std::min(bytes.size(), it->second.position);
    size_t n = std::min<size_t>(size, available);
    // A failing or short read moves half of what it could: 10 bytes available gives 5. A failing
    // read still reports those 5 bytes and advances the position, then returns 0.
    if (fail || Short()) n /= 2;
    if (n > 0) memcpy(buffer, bytes.data() + it->second.position, n);
    it->second.position += n;
    *done = static_cast<uint32_t>(n);
    return fail ? 0 : 1;
}

int Write(PlatformFile file, const void* buffer, uint32_t size, uint32_t* done) {
    bool fail = Enter("write");
    *done = 0;
    auto it = Handles.find(file);
    if (it == Handles.end() || it->second.mode != PlatformOpenCreateWrite) return 0;
    Bytes& bytes = Files[it->second.name];
    size_t n = size;
    if (fail || Short()) n /= 2;
    // Writing past the end grows the file; the position ends after the bytes actually moved.
    size_t end = it->second.position + n;
    if (bytes.size() < end) bytes.resize(end);
    if (n > 0) memcpy(bytes.data() + it->second.position, buffer, n);
    it->second.position = end;
    *done = static_cast<uint32_t>(n);
    return fail ? 0 : 1;
}

int Flush(PlatformFile file) {
    if (Enter("flush")) return 0;
    // Flush does nothing but check that the handle is open.
    return Handles.count(file) ? 1 : 0;
}

int Size(PlatformFile file, int64_t* size) {
    if (Enter("size")) return 0;
    auto it = Handles.find(file);
    if (it == Handles.end()) return 0;
    auto reported = ReportedSizes.find(it->second.name);
    *size = reported != ReportedSizes.end() ? reported->second
                                            : static_cast<int64_t>(Files[it->second.name].size());
    return 1;
}

int Close(PlatformFile file) {
    bool fail = Enter("close");
    // A failing close still releases the handle, as the system call does.
    if (!Handles.erase(file)) return 0;
    return fail ? 0 : 1;
}

// A file open without sharing can be neither renamed nor removed, nor
// replaced, as on Windows: a store that closes too late fails here.
bool IsOpen(const std::string& name) {
    for (auto& h : Handles) {
        if (h.second.name == name) return true;
    }
    return false;
}

int Rename(const char* from, const char* to) {
    if (Enter("rename")) return 0;
    // Either name being open blocks the rename, as Windows does without sharing.
    if (IsOpen(from) || IsOpen(to)) return 0;
    auto it = Files.find(from);
    if (it == Files.end()) return 0;
    // The bytes are copied out before the erase, and the assignment replaces any file already
    // named to.
    Bytes bytes = it->second;
    Files.erase(it);
    Files[to] = bytes;
    // The target's size override is dropped, so the renamed file reports the bytes it holds.
    ReportedSizes.erase(to);
    return 1;
}

int RemoveFile(const char* path) {
    if (Enter("remove")) return 0;
    if (IsOpen(path)) return 0;
    // Removing a file that is not there fails.
    return Files.erase(path) ? 1 : 0;
}

int Exists(const char* path) {
    // A failing query answers what it is asked for when in doubt: "there".
    if (Enter("exists")) return 1;
    return Files.count(path) ? 1 : 0;
}

}  // namespace

// Clears open handles without closing them. PlatformCalls and NextHandle are left as they are.
void Reset() {
    Files.clear();
    Messages.clear();
    Unopenable.clear();
    ReportedSizes.clear();
    Handles.clear();
    Calls = 0;
    FailAt = 0;
    ShortAt = 0;
    RecordStates = false;
    StatesBeforeCall.clear();
    Log.clear();
}

// Saved is taken before patching: Install and Remove go in pairs.
void Install() {
    Saved = PlatformCalls;
    Reset();
    PlatformCalls.messageBox = MessageBox;
    PlatformCalls.fileOpen = Open;
    PlatformCalls.fileRead = Read;
    PlatformCalls.fileWrite = Write;
    PlatformCalls.fileFlush = Flush;
    PlatformCalls.fileSize = Size;
    PlatformCalls.fileClose = Close;
    PlatformCalls.fileRename = Rename;
    PlatformCalls.fileRemove = RemoveFile;
    PlatformCalls.fileExists = Exists;
}

void Remove() { PlatformCalls = Saved; }

// Handles not yet closed; anything above zero after a store call means that call left a file open.
int OpenHandles() { return static_cast<int>(Handles.size()); }

std::string CallLog() { return Log; }

}  // namespace memfs
