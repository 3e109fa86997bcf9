// Saving ranking.dat: the file's layout, failures at every step, and saves cut
// short at every point, which must leave the old or the new file whole.
#include <climits>
#include <cstring>

#include <openssl/evp.h>
#include <zlib.h>

#include "ranking_fixture.h"

namespace {

uint32_t LittleEndian32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

TEST_F(RankingStoreTest, SavedFileHasTheRankingLayout) {
    RankingTable rows = SampleRows();
    rows.entries[0].score = 0x12345678;
    rows.entries[0].year = -2;
    rows.entries[5] = rows.entries[6];  // two equal rows give equal blocks
    memcpy(&RankingData, &rows, sizeof rows);
    ASSERT_TRUE(SaveRanking());
    ExpectMessages({});
    const Bytes& file = FileOf("ranking.dat");
    ASSERT_EQ(352u, file.size());
    EXPECT_EQ(MakeRankingFile(rows, BuildRankingKey()), file);
    EXPECT_EQ(0, memcmp(file.data() + 160, file.data() + 192, 32));

    // Deciphered with OpenSSL, the bytes lie where the format puts them.
    Bytes plain(352 + 16);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_DecryptInit_ex(ctx, EVP_aes_256_ecb(), nullptr, BuildRankingKey(), nullptr);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    int n = 0;
    EVP_DecryptUpdate(ctx, plain.data(), &n, file.data(), 352);
    EVP_CIPHER_CTX_free(ctx);
    ASSERT_EQ(352, n);
    const uint8_t* row0 = plain.data();
    EXPECT_EQ(0x78, row0[0]);
    EXPECT_EQ(0x12, row0[3]);
    EXPECT_EQ(0xfffffffeu, LittleEndian32(row0 + 4));
    EXPECT_EQ(rows.entries[0].month, row0[8]);
    EXPECT_EQ(rows.entries[0].second, row0[12]);
    EXPECT_EQ(0, memcmp(rows.entries[0].name, row0 + 13, 15));
    for (int i = 0; i < 10; i++) {
        EXPECT_EQ(static_cast<uint32_t>(crc32(0, plain.data() + 32 * i, 28)), LittleEndian32(plain.data() + 32 * i + 28));
    }
    uint8_t digest[32];
    unsigned int len = 0;
    EVP_Digest(plain.data(), 320, digest, &len, EVP_sha256(), nullptr);
    EXPECT_EQ(0, memcmp(digest, plain.data() + 320, 32));

    // Saving leaves the table plain and sealed, and saving again gives the same file.
    EXPECT_TRUE(VerifyRankingTable());
    EXPECT_TRUE(SameRows(rows, RankingData));
    Bytes first = file;
    ASSERT_TRUE(SaveRanking());
    EXPECT_EQ(first, FileOf("ranking.dat"));
}

TEST_F(RankingStoreTest, EncipheringAndDecipheringRestoreTheTable) {
    RankingData = SampleRows();
    SealRankingTable();
    RankingTable sealed = RankingData;
    EXPECT_TRUE(VerifyRankingTable());
    EncryptRankingTable();
    EXPECT_FALSE(SameTable(sealed, RankingData));
    DecryptRankingTable();
    EXPECT_TRUE(SameTable(sealed, RankingData));
    RankingData.entries[3].name[14] ^= 1;
    EXPECT_FALSE(VerifyRankingTable());
    RankingData = sealed;
    RankingData.digest[0] ^= 1;
    EXPECT_FALSE(VerifyRankingTable());
}

// The ranking the old file holds, loaded; and the table a commit hands to the save.
struct SaveScene {
    Bytes oldFile;
    RankingTable newRows;
    Bytes newFile;
};

SaveScene PrepareCommit() {
    SaveScene s;
    s.oldFile = MakeRankingFile(SampleRows(), BuildRankingKey());
    s.newRows = SampleRows();
    s.newRows.entries[9] = s.newRows.entries[8];
    s.newRows.entries[8].score -= 1;
    memset(s.newRows.entries[8].name, 7, 15);
    s.newFile = MakeRankingFile(s.newRows, BuildRankingKey());
    memfs::Reset();
    memfs::Files["ranking.dat"] = s.oldFile;
    LoadRanking();
    memcpy(&RankingData, &s.newRows, sizeof RankingData);
    memfs::Calls = 0;
    return s;
}

TEST_F(RankingStoreTest, EverySaveStepThatFailsKeepsTheOldFile) {
    PrepareCommit();
    ASSERT_TRUE(SaveRanking());
    const int steps = memfs::Calls;
    ASSERT_GE(steps, 5) << memfs::CallLog();  // open, write, flush, close, rename

    struct Fault {
        int failAt;
        int shortAt;
    };
    std::vector<Fault> faults;
    for (int n = 1; n <= steps; n++) faults.push_back({n, 0});
    faults.push_back({0, 2});  // a write that moves only half of the bytes
    for (const Fault& f : faults) {
        SCOPED_TRACE("fail " + std::to_string(f.failAt) + " short " + std::to_string(f.shortAt));
        SaveScene s = PrepareCommit();
        memfs::FailAt = f.failAt;
        memfs::ShortAt = f.shortAt;
        EXPECT_FALSE(SaveRanking());
        ExpectMessages({WriteFailed});
        EXPECT_EQ(s.oldFile, FileOf("ranking.dat"));
        EXPECT_EQ(1u, memfs::Files.size()) << memfs::CallLog();
        EXPECT_TRUE(VerifyRankingTable());
        EXPECT_TRUE(SameRows(s.newRows, RankingData));
        EXPECT_EQ(0, memfs::OpenHandles());
    }
}

TEST_F(RankingStoreTest, SaveCutShortAnywhereLeavesTheOldOrTheNewFile) {
    SaveScene s = PrepareCommit();
    memfs::RecordStates = true;
    ASSERT_TRUE(SaveRanking());
    EXPECT_EQ(s.newFile, FileOf("ranking.dat"));
    memfs::StatesBeforeCall.push_back(memfs::Files);
    for (size_t n = 0; n < memfs::StatesBeforeCall.size(); n++) {
        const FileSet& state = memfs::StatesBeforeCall[n];
        auto it = state.find("ranking.dat");
        ASSERT_TRUE(it != state.end()) << "before call " << n + 1;
        EXPECT_TRUE(it->second == s.oldFile || it->second == s.newFile) << "before call " << n + 1;
    }
}

// The rewrite of a damaged file, failing or cut short at every point: the
// damaged file stays, or the default one takes its place with the damaged one
// kept beside it.
TEST_F(RankingStoreTest, DamagedFileRewriteFailingAnywhereLosesNothing) {
    Bytes damaged = MakeRankingFile(SampleRows(), BuildRankingKey());
    damaged[100] ^= 0x40;
    memfs::Files["ranking.dat"] = damaged;
    memfs::RecordStates = true;
    LoadRanking();
    ExpectMessages({Damaged});
    const int steps = memfs::Calls - 1;  // without the message box
    memfs::StatesBeforeCall.push_back(memfs::Files);

    for (size_t n = 0; n < memfs::StatesBeforeCall.size(); n++) {
        SCOPED_TRACE("cut before call " + std::to_string(n + 1));
        const FileSet& state = memfs::StatesBeforeCall[n];
        auto get = [&](const char* name) { auto it = state.find(name); return it == state.end() ? Bytes() : it->second; };
        Bytes now = get("ranking.dat"), kept = get("ranking.dat.bak"), temp = get("ranking.dat.tmp");
        bool whole = now == damaged || (now == DefaultFile() && kept == damaged);
        // Between moving the damaged file aside and putting the new one in place.
        bool between = !state.count("ranking.dat") && kept == damaged && temp == DefaultFile();
        EXPECT_TRUE(whole || between);
    }

    for (int n = 1; n <= steps; n++) {
        SCOPED_TRACE("fail call " + std::to_string(n));
        memfs::Reset();
        memfs::Files["ranking.dat"] = damaged;
        memfs::FailAt = n;
        LoadRanking();
        EXPECT_TRUE(SameTable(DefaultTableSealed(), RankingData));
        EXPECT_FALSE(HasFile("ranking.dat.tmp"));
        EXPECT_EQ(0, memfs::OpenHandles());
        const Bytes& now = FileOf("ranking.dat");
        if (now == DefaultFile()) {
            EXPECT_EQ(damaged, FileOf("ranking.dat.bak"));
            ExpectMessages({Damaged});
        } else {
            EXPECT_EQ(damaged, now);
            // The load failed (1 open, 2 size, 3 read), or the rewrite did
            // (its message first).
            if (n == 2) {
                ExpectMessages({Damaged});
            } else if (n <= 3) {
                ExpectMessages({ReadFailed});
            } else {
                ExpectMessages({WriteFailed, Damaged});
            }
        }
    }
}

TEST_F(RankingStoreTest, DamagedFileThatCannotBeRewrittenStaysAndComesBack) {
    Bytes damaged = MakeRankingFile(SampleRows(), BuildRankingKey());
    damaged.pop_back();
    memfs::Files["ranking.dat"] = damaged;
    memfs::Unopenable.push_back("ranking.dat.tmp");  // like a read-only folder
    LoadRanking();
    ExpectMessages({WriteFailed, Damaged});
    EXPECT_EQ(damaged, FileOf("ranking.dat"));
    EXPECT_TRUE(SameTable(DefaultTableSealed(), RankingData));

    memfs::Messages.clear();
    LoadRanking();
    ExpectMessages({WriteFailed, Damaged});
    EXPECT_EQ(damaged, FileOf("ranking.dat"));
}

TEST_F(RankingStoreTest, MissingFileThatCannotBeWrittenShowsTheWriteFailure) {
    memfs::Unopenable.push_back("ranking.dat.tmp");
    LoadRanking();
    ExpectMessages({WriteFailed});
    EXPECT_TRUE(memfs::Files.empty());
    EXPECT_TRUE(SameTable(DefaultTableSealed(), RankingData));
}

TEST_F(RankingStoreTest, ResetRankingReportsItsSave) {
    EXPECT_TRUE(ResetRanking());
    EXPECT_EQ(DefaultFile(), FileOf("ranking.dat"));
    memfs::FailAt = memfs::Calls + 2;  // the write
    EXPECT_FALSE(ResetRanking());
    ExpectMessages({WriteFailed});
    EXPECT_EQ(DefaultFile(), FileOf("ranking.dat"));
}

}  // namespace
