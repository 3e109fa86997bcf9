// Loading, validating, replacing and saving ranking.dat.
//
// A save never empties the old file: the new table goes to ranking.dat.tmp, is
// flushed and closed with every step checked, and only then renamed over
// ranking.dat. A file that is damaged, or that exists but cannot be read, is
// moved to ranking.dat.bak (or a numbered ranking.dat.bak.N, see below) by the
// save that replaces it, so what a player had always survives somewhere. A
// read-only ranking.dat is never replaced nor moved: its save fails.
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "store/ranking.h"
#include "store/ranking_messages.h"

RankingTable RankingData;

const char RankingFileName[] = "ranking.dat";
const char RankingTempFileName[] = "ranking.dat.tmp";
const char RankingBackupFileName[] = "ranking.dat.bak";

namespace {

// Set while ranking.dat holds something the game could not use (damaged or
// unreadable) and has not yet kept as ranking.dat.bak; the next save moves it
// there before it puts the new file in place.
bool RankingKeepOldFile = false;

void PutDefaultRanking() {
    memset(&RankingData, 0, sizeof RankingData);
    for (int i = 0; i < RankingRowCount; i++) {
        RankingEntry& entry = RankingData.entries[i];
        entry.score = 1000 - 100 * i;
        memset(entry.name, RankingEmptyNameCode, sizeof entry.name);
        for (int k = 0; k < 4; k++) {
            entry.name[k] = static_cast<uint8_t>(62 + i);
        }
    }
}

bool RankingIsOrdered() {
    for (int k = 1; k < RankingRowCount; k++) {
        if (RankingData.entries[k].score > RankingData.entries[k - 1].score) {
            return false;
        }
    }
    return true;
}

// The file is there but could not be read: the game goes on with the default
// ranking in memory and leaves the file alone, since an I/O error is not damage.
// A failed read shows the read error; a size that cannot be had counts, for the
// message, like a wrong size, though the file stays.
void UseDefaultForUnreadableFile(RankingMessage message) {
    PutDefaultRanking();
    SealRankingTable();
    RankingKeepOldFile = true;
    ShowRankingMessage(message);
}

// Damage is the file's own fault: it is replaced by the default ranking, the
// damaged file being kept. The message follows the rewrite, so a failed
// rewrite reports first.
void ReplaceDamagedFile() {
    RankingKeepOldFile = true;
    ResetRanking();
    ShowRankingMessage(RankingMessage::Damaged);
}

// The names an old file is kept under: ranking.dat.bak, or, while that one is
// taken by a file that cannot be replaced (made read-only), ranking.dat.bak.1
// to ranking.dat.bak.9, so a kept file the player protects never blocks the
// saves after it.
constexpr int RankingBackupNameCount = 10;
constexpr int RankingBackupNameSize = sizeof RankingBackupFileName + 2;

void RankingBackupName(int index, char* out) {
    if (index == 0) {
        snprintf(out, RankingBackupNameSize, "%s", RankingBackupFileName);
    } else {
        snprintf(out, RankingBackupNameSize, "%s.%d", RankingBackupFileName, index);
    }
}

// Moves ranking.dat to the first backup name that takes it; true when moved
// (out then holds the name). A name is passed over only while a file stands
// there: any other failure (ranking.dat read-only or gone) ends the search.
bool MoveOldFileAside(char* out) {
    for (int index = 0; index < RankingBackupNameCount; index++) {
        RankingBackupName(index, out);
        if (PlatformCalls.fileRename(RankingFileName, out)) {
            return true;
        }
        if (!PlatformCalls.fileExists(out)) {
            return false;
        }
    }
    return false;
}

// Puts the new file in place of ranking.dat, first moving an old file that has
// to be kept aside. On failure the old file is where it was.
bool ReplaceRankingFile() {
    bool kept = false;
    char backup[RankingBackupNameSize];
    if (RankingKeepOldFile) {
        // A failed move is fine only when there is nothing to keep.
        kept = MoveOldFileAside(backup);
        if (!kept && PlatformCalls.fileExists(RankingFileName)) {
            return false;
        }
    }
    if (!PlatformCalls.fileRename(RankingTempFileName, RankingFileName)) {
        if (kept) {
            PlatformCalls.fileRename(backup, RankingFileName);
        }
        return false;
    }
    RankingKeepOldFile = false;
    return true;
}

// Writes the sealed RankingData enciphered to ranking.dat; true only when the
// whole new file is in place.
bool WriteRankingFile() {
    PlatformFile file = PlatformCalls.fileOpen(RankingTempFileName, PlatformOpenCreateWrite);
    if (file == PlatformInvalidFile) {
        return false;
    }
    EncryptRankingTable();
    uint32_t written = 0;
    bool ok = PlatformCalls.fileWrite(file, &RankingData, RankingFileSize, &written) != 0 &&
              written == RankingFileSize;
    DecryptRankingTable();
    ok = ok && PlatformCalls.fileFlush(file) != 0;
    // Closed whatever happened before; a failed close may have lost data too.
    ok = PlatformCalls.fileClose(file) != 0 && ok;
    ok = ok && ReplaceRankingFile();
    if (!ok) {
        PlatformCalls.fileRemove(RankingTempFileName);
    }
    return ok;
}

}  // namespace

namespace {

enum class RankingFileState { Missing, Unreadable, SizeUnknown, Damaged, Valid };

// Reads the named file into RankingData and checks it; RankingData is plain
// and sealed only when the file is valid.
RankingFileState ReadRankingFile(const char* name) {
    PlatformFile file = PlatformCalls.fileOpen(name, PlatformOpenRead);
    if (file == PlatformInvalidFile) {
        return PlatformCalls.fileExists(name) ? RankingFileState::Unreadable : RankingFileState::Missing;
    }
    // The full 64-bit size: a file of 4 GiB + 352 bytes is not a ranking.
    int64_t size = 0;
    if (PlatformCalls.fileSize(file, &size) == 0) {
        PlatformCalls.fileClose(file);
        return RankingFileState::SizeUnknown;
    }
    if (size != RankingFileSize) {
        PlatformCalls.fileClose(file);
        return RankingFileState::Damaged;
    }
    uint32_t got = 0;
    bool read = PlatformCalls.fileRead(file, &RankingData, RankingFileSize, &got) != 0 && got == RankingFileSize;
    PlatformCalls.fileClose(file);
    if (!read) {
        return RankingFileState::Unreadable;
    }
    DecryptRankingTable();
    if (!VerifyRankingTable() || !RankingIsOrdered()) {
        return RankingFileState::Damaged;
    }
    return RankingFileState::Valid;
}

// A save that replaced a damaged file moves it to ranking.dat.bak before it
// renames the new file in; a program killed between the two leaves no
// ranking.dat but a whole, valid ranking.dat.tmp. That new ranking is put in
// place rather than lost. A temp file that is not valid is left alone.
bool RecoverInterruptedSave() {
    if (ReadRankingFile(RankingTempFileName) != RankingFileState::Valid) {
        return false;
    }
    return PlatformCalls.fileRename(RankingTempFileName, RankingFileName) != 0;
}

}  // namespace

void LoadRanking() {
    switch (ReadRankingFile(RankingFileName)) {
        case RankingFileState::Valid:
            RankingKeepOldFile = false;
            return;
        case RankingFileState::Missing:
            if (RecoverInterruptedSave()) {
                RankingKeepOldFile = false;
                return;
            }
            // First run, or the file was removed: no message unless the new one
            // cannot be written. Should a file be there after all, the save keeps it.
            RankingKeepOldFile = true;
            ResetRanking();
            return;
        case RankingFileState::Unreadable:
            UseDefaultForUnreadableFile(RankingMessage::ReadFailed);
            return;
        case RankingFileState::SizeUnknown:
            UseDefaultForUnreadableFile(RankingMessage::Damaged);
            return;
        case RankingFileState::Damaged:
            ReplaceDamagedFile();
            return;
    }
}

bool SaveRanking() {
    SealRankingTable();
    if (!WriteRankingFile()) {
        ShowRankingMessage(RankingMessage::WriteFailed);
        return false;
    }
    return true;
}

bool ResetRanking() {
    PutDefaultRanking();
    return SaveRanking();
}
