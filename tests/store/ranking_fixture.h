// The ranking store on the in-memory files, with its message boxes captured.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory_files.h"
#include "ranking_image.h"
#include "store/ranking.h"

enum ExpectedMessage { Damaged, ReadFailed, WriteFailed };

class RankingStoreTest : public ::testing::Test {
protected:
    void SetUp() override { memfs::Install(); }
    void TearDown() override {
        EXPECT_EQ(0, memfs::OpenHandles()) << memfs::CallLog();
        memfs::Remove();
    }
};

// The default ranking as a file, and as RankingData holds it (sealed, plain).
Bytes DefaultFile();
RankingTable DefaultTableSealed();

// A valid table that differs from the default one in every row.
RankingTable SampleRows();

// The captured message boxes are exactly these, in this order, each with the
// caption "エラー", the exclamation icon with an OK button, and the main window
// as owner.
void ExpectMessages(const std::vector<ExpectedMessage>& expected);

bool HasFile(const char* name);
const Bytes& FileOf(const char* name);
