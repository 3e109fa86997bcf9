// The kit's line reader over the file slots (FileFunctionTable), so that
// script texts come from an archive as readily as from disk. Only CR LF ends a
// line; a lone LF or CR is part of it. A line longer than the buffer is cut
// before a Shift-JIS character that would not fit whole, and the rest is read
// as the next line. A file that ends in CR LF has no empty line after it: the
// end of the file comes straight after its last CR LF.
#include <pthread.h>

#include <cerrno>

#include "kit/kit.h"
#include "kit/kit_files.h"
#include "kit/load_report.h"
#include "platform/platform.h"

namespace {

constexpr int LineReaderLimit = 64;
// Script texts are Shift-JIS whatever the system's code page.
constexpr int LineCharSet = 1;

int SlotHandles[LineReaderLimit];  // the slot's handle; 0 marks a free entry
pthread_mutex_t LineReadersMutex = PTHREAD_MUTEX_INITIALIZER;

int SlotOf(int handle) {
    if (handle < 1 || handle > LineReaderLimit) return 0;
    return SlotHandles[handle - 1];
}

// Waits for a pending read of the file, as the kit does for asynchronous reads.
void WaitIdle(int slot) {
    while (FileFunctionTable.isReady(slot) == 0) PlatformCalls.sleep(0);
}

// The length of the first part of text[0..length) that holds whole characters
// only: a lead byte in the last place would lose its second byte.
int WholeCharacterLength(const char* text, int length) {
    int i = 0;
    while (i < length) {
        if (KitIsLeadByte(text + i, LineCharSet)) {
            if (i + 1 >= length) return i;
            i += 2;
        } else {
            i += 1;
        }
    }
    return length;
}

}  // namespace

int FileRead_openPath(const char* path, int async) {
    if (!path) return 0;
    errno = 0;
    int slot = FileFunctionTable.open(path, 0, 1, async ? 1 : 0);
    if (slot == 0) {
        KitReportLoadFailure(path, KitOpenFailureReason(errno));
        return 0;
    }
    pthread_mutex_lock(&LineReadersMutex);
    for (int i = 0; i < LineReaderLimit; ++i) {
        if (SlotHandles[i] == 0) {
            SlotHandles[i] = slot;
            pthread_mutex_unlock(&LineReadersMutex);
            return i + 1;
        }
    }
    pthread_mutex_unlock(&LineReadersMutex);
    FileFunctionTable.close(slot);
    KitReportLoadFailure(path, "too many open files");
    return 0;
}

int FileRead_readLine(char* buffer, int size, int handle) {
    int slot = SlotOf(handle);
    if (slot == 0 || !buffer || size < 2) return -1;
    if (FileFunctionTable.atEnd(slot) != 0) return -1;
    int64_t start = FileFunctionTable.tell(slot);
    if (start < 0) return -1;

    int capacity = size - 1;
    int got = FileFunctionTable.read(buffer, 1, static_cast<uint32_t>(capacity), slot);
    WaitIdle(slot);
    if (got <= 0) return -1;  // nothing left (the slot has set its end flag)
    if (got > capacity) got = capacity;

    int lineLength = -1;
    int consumed = 0;
    for (int i = 0; i + 1 < got; ++i) {
        if (buffer[i] == '\r' && buffer[i + 1] == '\n') {
            lineLength = i;
            consumed = i + 2;
            break;
        }
    }
    if (lineLength < 0 && got == capacity) {
        // The buffer is full without a CR LF in it: the line may end just
        // behind it, or its CR LF may straddle the buffer's end.
        char peek[2] = {0, 0};
        int peeked = FileFunctionTable.read(peek, 1, 2, slot);
        WaitIdle(slot);
        if (buffer[got - 1] == '\r' && peeked >= 1 && peek[0] == '\n') {
            lineLength = got - 1;
            consumed = got + 1;
        } else if (peeked == 2 && peek[0] == '\r' && peek[1] == '\n') {
            lineLength = got;
            consumed = got + 2;
        } else {
            lineLength = WholeCharacterLength(buffer, got);
            // A buffer with room for one byte cannot hold a double-byte
            // character at all: it takes the lead byte alone rather than an
            // empty line that never moves on.
            if (lineLength == 0) lineLength = got;
            consumed = lineLength;
        }
    } else if (lineLength < 0) {
        // The last line of a file that does not end in CR LF.
        lineLength = got;
        consumed = got;
    }
    buffer[lineLength] = 0;
    // Also clears an end flag that the look-ahead may have set.
    if (FileFunctionTable.seek(slot, start + consumed, 0) != 0) return -1;
    return lineLength;
}

int FileRead_atEnd(int handle) {
    int slot = SlotOf(handle);
    if (slot == 0) return -1;
    int64_t here = FileFunctionTable.tell(slot);
    if (here < 0) return -1;
    if (FileFunctionTable.seek(slot, 0, 2) != 0) return -1;
    int64_t end = FileFunctionTable.tell(slot);
    FileFunctionTable.seek(slot, here, 0);
    return here >= end ? 1 : 0;
}

int FileRead_closeHandle(int handle) {
    pthread_mutex_lock(&LineReadersMutex);
    int slot = SlotOf(handle);
    if (slot != 0) SlotHandles[handle - 1] = 0;
    pthread_mutex_unlock(&LineReadersMutex);
    if (slot == 0) return -1;
    FileFunctionTable.close(slot);
    return 0;
}
