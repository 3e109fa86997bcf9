// The kit's log: nothing while it is switched off (the game's setting).
#include <gtest/gtest.h>

#include "kit/file_log.h"
#include "kit/file_temp_dir.h"
#include "kit/kit_files.h"

namespace {

TEST(KitLog, WritesOnlyWhileSwitchedOn) {
    FileTestFolder dir;
    dir.Enter();
    EXPECT_EQ(KitLogEnabled, 0);  // off from the start
    KitWriteLog("silent\n");
    EXPECT_EQ(access(dir.At(KitLogFileName).c_str(), F_OK), -1);

    KitLogEnabled = 1;
    // Shift-JIS bytes pass unchanged: "同時" and a line break.
    KitWriteLog("\x93\xaf\x8e\x9e\n");
    KitWriteLog("second\n");
    KitWriteLog(nullptr);
    KitLogEnabled = 0;
    EXPECT_EQ(dir.Read(KitLogFileName), "\x93\xaf\x8e\x9e\nsecond\n");
}

}  // namespace
