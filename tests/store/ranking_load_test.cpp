// Loading ranking.dat: valid files read back exactly; missing and damaged files
// are replaced by the default ranking (a damaged one kept as ranking.dat.bak);
// a file that cannot be read is left as it is.
#include <climits>
#include <cstring>

#include "ranking_fixture.h"

namespace {

TEST_F(RankingStoreTest, MissingFileIsReplacedByTheDefaultRankingWithoutAMessage) {
    LoadRanking();
    ExpectMessages({});
    EXPECT_EQ(DefaultFile(), FileOf("ranking.dat"));
    EXPECT_EQ(1000, RankingData.entries[0].score);
    EXPECT_TRUE(SameTable(DefaultTableSealed(), RankingData));
    EXPECT_FALSE(HasFile("ranking.dat.tmp"));
    EXPECT_FALSE(HasFile("ranking.dat.bak"));

    // Read back: the new file is valid and stays as it is.
    memset(&RankingData, 0, sizeof RankingData);
    LoadRanking();
    ExpectMessages({});
    EXPECT_TRUE(SameTable(DefaultTableSealed(), RankingData));
    EXPECT_EQ(DefaultFile(), FileOf("ranking.dat"));
    EXPECT_EQ(1u, memfs::Files.size());
}

TEST_F(RankingStoreTest, ValidFilesWithTiesAndTheWidestValuesReadBackExactly) {
    RankingTable wide = DefaultRankingRows();
    const int32_t scores[10] = {INT32_MAX, INT32_MAX, 99999, 0, 0, -1, -1, -100000, INT32_MIN, INT32_MIN};
    const int32_t years[10] = {9999, 9999, 0, -1, INT32_MIN, INT32_MAX, 2012, -2026, 100, 1};
    for (int i = 0; i < 10; i++) {
        RankingEntry& e = wide.entries[i];
        e.score = scores[i];
        e.year = years[i];
        e.month = static_cast<uint8_t>(i % 2 ? 255 : 13);
        e.day = static_cast<uint8_t>(i % 2 ? 0 : 255);
        e.hour = static_cast<uint8_t>(24 + i);
        e.minute = static_cast<uint8_t>(60 + i);
        e.second = static_cast<uint8_t>(250 + i % 6);
        // Every position holds a code: the character set from its last code
        // down, and in the last row codes beyond it.
        for (int k = 0; k < 15; k++) e.name[k] = static_cast<uint8_t>(i < 9 ? 236 - 15 * i - k : 237 + k);
    }
    RankingTable empty = DefaultRankingRows();
    for (int i = 0; i < 10; i++) {
        empty.entries[i].score = -5 - i;
        memset(empty.entries[i].name, 255, 15);
    }
    for (const RankingTable& rows : {wide, empty, SampleRows()}) {
        memfs::Reset();
        Bytes file = MakeRankingFile(rows, BuildRankingKey());
        memfs::Files["ranking.dat"] = file;
        LoadRanking();
        ExpectMessages({});
        EXPECT_TRUE(SameTable(ReadRankingFile(file, BuildRankingKey()), RankingData));
        EXPECT_TRUE(SameRows(rows, RankingData));
        EXPECT_EQ(file, FileOf("ranking.dat"));
        EXPECT_EQ(1u, memfs::Files.size());
        // A valid file is only read: ranking.dat is written on a commit or a
        // replacement, never by a load that found nothing wrong.
        EXPECT_EQ(std::string::npos, memfs::CallLog().find("write")) << memfs::CallLog();
    }
}

// Every damaged file ends the same way: the default ranking in memory and on
// disk, the damaged file kept beside it, one message.
void ExpectReplacedAsDamaged(const Bytes& damaged, const std::string& what) {
    SCOPED_TRACE(what);
    EXPECT_TRUE(SameTable(DefaultTableSealed(), RankingData));
    EXPECT_EQ(DefaultFile(), FileOf("ranking.dat"));
    EXPECT_EQ(damaged, FileOf("ranking.dat.bak"));
    EXPECT_FALSE(HasFile("ranking.dat.tmp"));
    ExpectMessages({Damaged});
    EXPECT_EQ(0, memfs::OpenHandles());
}

void LoadDamaged(const Bytes& damaged, const std::string& what) {
    memfs::Reset();
    memfs::Files["ranking.dat"] = damaged;
    LoadRanking();
    ExpectReplacedAsDamaged(damaged, what);
}

TEST_F(RankingStoreTest, EverySingleByteChangeIsDetected) {
    const Bytes valid = MakeRankingFile(SampleRows(), BuildRankingKey());
    for (int offset = 0; offset < RankingFileSize; offset++) {
        for (uint8_t change : {0x01, 0x80, 0xff}) {
            Bytes damaged = valid;
            damaged[offset] ^= change;
            LoadDamaged(damaged, "byte " + std::to_string(offset) + " ^ " + std::to_string(change));
            if (HasFailure()) return;
        }
    }
}

TEST_F(RankingStoreTest, EveryTruncationAndOversizeFileIsDetected) {
    const Bytes valid = MakeRankingFile(SampleRows(), BuildRankingKey());
    for (size_t length = 0; length < valid.size(); length++) {
        LoadDamaged(Bytes(valid.begin(), valid.begin() + length), "length " + std::to_string(length));
        if (HasFailure()) return;
    }
    Bytes longer = valid;
    longer.push_back(0);
    LoadDamaged(longer, "353 bytes");
    Bytes twice = valid;
    twice.insert(twice.end(), valid.begin(), valid.end());
    LoadDamaged(twice, "the file twice");
}

TEST_F(RankingStoreTest, SizeIsTestedOnItsFull64Bits) {
    // A file of 4 GiB + 352 bytes whose first 352 bytes are a valid ranking: its
    // low 32 bits of size read as 352.
    const Bytes valid = MakeRankingFile(SampleRows(), BuildRankingKey());
    for (int64_t size : {(int64_t(1) << 32) + 352, (int64_t(1) << 40) + 352, int64_t(-1)}) {
        memfs::Reset();
        memfs::Files["ranking.dat"] = valid;
        memfs::ReportedSizes["ranking.dat"] = size;
        LoadRanking();
        ExpectReplacedAsDamaged(valid, "size " + std::to_string(size));
    }
}

TEST_F(RankingStoreTest, RowsOutOfOrderMakeTheFileDamaged) {
    for (int k = 1; k < 10; k++) {
        RankingTable rows = SampleRows();
        rows.entries[k].score = rows.entries[k - 1].score + 1;
        LoadDamaged(MakeRankingFile(rows, BuildRankingKey()), "row " + std::to_string(k));
    }
    // Compared as signed numbers: a negative score above a positive one.
    RankingTable rows = SampleRows();
    rows.entries[0].score = -1;
    LoadDamaged(MakeRankingFile(rows, BuildRankingKey()), "negative first row");
}

TEST_F(RankingStoreTest, FileWrittenUnderAnotherKeyIsDamaged) {
    uint8_t other[32];
    memcpy(other, BuildRankingKey(), 32);
    other[31] ^= 1;
    LoadDamaged(MakeRankingFile(SampleRows(), other), "another key");
}

TEST_F(RankingStoreTest, SealsAreCheckedAfterDeciphering) {
    // Enciphered right, but a row's CRC or the digest does not match.
    Bytes file = MakeRankingFile(SampleRows(), BuildRankingKey());
    RankingTable plain = ReadRankingFile(file, BuildRankingKey());
    RankingTable badCrc = plain;
    badCrc.entries[7].crc ^= 1;
    RankingTable badDigest = plain;
    badDigest.digest[31] ^= 1;
    for (const RankingTable& t : {badCrc, badDigest}) {
        // Encipher the table as it stands, without sealing it again.
        memcpy(&RankingData, &t, sizeof t);
        EncryptRankingTable();
        Bytes raw(reinterpret_cast<uint8_t*>(&RankingData), reinterpret_cast<uint8_t*>(&RankingData) + 352);
        EXPECT_EQ(t.entries[0].score, ReadRankingFile(raw, BuildRankingKey()).entries[0].score);
        LoadDamaged(raw, "unsealed");
    }
}

// A file that is there but cannot be read is no damaged file: it is left as
// it is, and the game goes on with the default ranking in memory. A failed size
// query shows the message of a wrong size, a failed or short read the read error.
TEST_F(RankingStoreTest, FileThatCannotBeReadIsLeftAlone) {
    struct Case {
        const char* what;
        bool unopenable;
        int failAt;   // load: 1 open, 2 size, 3 read, 4 close
        int shortAt;
        ExpectedMessage message;
    } cases[] = {
        {"cannot be opened", true, 0, 0, ReadFailed},
        {"open fails", false, 1, 0, ReadFailed},
        {"size query fails", false, 2, 0, Damaged},
        {"read fails", false, 3, 0, ReadFailed},
        {"short read", false, 0, 3, ReadFailed},
    };
    const Bytes valid = MakeRankingFile(SampleRows(), BuildRankingKey());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        memfs::Reset();
        memfs::Files["ranking.dat"] = valid;
        if (c.unopenable) memfs::Unopenable.push_back("ranking.dat");
        memfs::FailAt = c.failAt;
        memfs::ShortAt = c.shortAt;
        LoadRanking();
        ExpectMessages({c.message});
        EXPECT_EQ(valid, FileOf("ranking.dat"));
        EXPECT_EQ(1u, memfs::Files.size());
        EXPECT_TRUE(SameTable(DefaultTableSealed(), RankingData));
        EXPECT_EQ(0, memfs::OpenHandles());

        // A row committed afterwards replaces the file, which is kept first.
        memfs::Unopenable.clear();
        memfs::Messages.clear();
        memfs::FailAt = memfs::ShortAt = 0;
        RankingData.entries[9].score = 5;
        EXPECT_TRUE(SaveRanking());
        ExpectMessages({});
        EXPECT_EQ(valid, FileOf("ranking.dat.bak"));
        RankingTable committed = DefaultRankingRows();
        committed.entries[9].score = 5;
        EXPECT_EQ(MakeRankingFile(committed, BuildRankingKey()), FileOf("ranking.dat"));
    }
}

TEST_F(RankingStoreTest, FailedCloseAfterAGoodReadStillLoads) {
    const Bytes valid = MakeRankingFile(SampleRows(), BuildRankingKey());
    memfs::Files["ranking.dat"] = valid;
    memfs::FailAt = 4;
    LoadRanking();
    ExpectMessages({});
    EXPECT_TRUE(SameRows(SampleRows(), RankingData));
    EXPECT_EQ(valid, FileOf("ranking.dat"));
}

}  // namespace

namespace {

// A save that replaced a damaged file and was cut off between its two renames
// leaves no ranking.dat, the damaged file in .bak and the whole new one in
// .tmp: the next load puts the new one in place.
TEST_F(RankingStoreTest, SaveCutBetweenItsRenamesIsRecoveredFromTheTempFile) {
    Bytes saved = MakeRankingFile(SampleRows(), BuildRankingKey());
    Bytes damaged(RankingFileSize, 0x5A);
    memfs::Files["ranking.dat.tmp"] = saved;
    memfs::Files["ranking.dat.bak"] = damaged;
    LoadRanking();
    ExpectMessages({});
    EXPECT_TRUE(SameRows(SampleRows(), RankingData));
    EXPECT_EQ(saved, FileOf("ranking.dat"));
    EXPECT_FALSE(HasFile("ranking.dat.tmp"));
    EXPECT_EQ(damaged, FileOf("ranking.dat.bak"));
}

// A temp file that is not a whole, valid ranking (a save cut while writing)
// is not taken: the default ranking is written, and the kept file stays.
TEST_F(RankingStoreTest, BrokenTempFileIsNotTaken) {
    Bytes saved = MakeRankingFile(SampleRows(), BuildRankingKey());
    Bytes cut(saved.begin(), saved.begin() + 200);
    Bytes kept(RankingFileSize, 0x5A);
    memfs::Files["ranking.dat.tmp"] = cut;
    memfs::Files["ranking.dat.bak"] = kept;
    LoadRanking();
    ExpectMessages({});
    EXPECT_TRUE(SameTable(DefaultTableSealed(), RankingData));
    EXPECT_EQ(DefaultFile(), FileOf("ranking.dat"));
    EXPECT_EQ(kept, FileOf("ranking.dat.bak"));
}

}  // namespace
