// The line reader over the file slots: only CR LF ends a line, long lines are
// cut before a double-byte character that would not fit, -1 at the end.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kit/file_temp_dir.h"
#include "kit/kit.h"
#include "kit/kit_files.h"
#include "platform/platform.h"

namespace {

class LineReader : public ::testing::Test {
protected:
    void SetUp() override { dir.Enter(); }

    // Every line of a file holding bytes, read with buffers of size bytes.
    std::vector<std::string> Lines(const std::string& bytes, int size = 200) {
        dir.Write("text.txt", bytes);
        std::vector<std::string> lines;
        int h = FileRead_openPath("text.txt", 0);
        EXPECT_NE(h, 0);
        if (h == 0) return lines;
        std::vector<char> buffer(static_cast<size_t>(size) + 1, '#');
        for (int guard = 0; guard < 1000; ++guard) {
            int r = FileRead_readLine(buffer.data(), size, h);
            if (r == -1) break;
            EXPECT_EQ(buffer[static_cast<size_t>(size)], '#') << "written past the buffer";
            std::string line(buffer.data());
            EXPECT_EQ(r, static_cast<int>(line.size()));
            EXPECT_LE(line.size(), static_cast<size_t>(size - 1));
            lines.push_back(line);
        }
        EXPECT_NE(FileRead_atEnd(h), 0);
        EXPECT_EQ(FileRead_readLine(buffer.data(), size, h), -1);  // stays at the end
        EXPECT_EQ(FileRead_closeHandle(h), 0);
        return lines;
    }

    FileTestFolder dir;
};

using L = std::vector<std::string>;

TEST_F(LineReader, OnlyCrLfEndsALine) {
    EXPECT_EQ(Lines("one\r\ntwo\r\nthree"), (L{"one", "two", "three"}));
    EXPECT_EQ(Lines("a\nb\r\nc\n"), (L{"a\nb", "c\n"}));      // lone LF stays in the line
    EXPECT_EQ(Lines("a\rb\r\n\r"), (L{"a\rb", "\r"}));        // so does a lone CR
    EXPECT_EQ(Lines("\r\n\r\nx"), (L{"", "", "x"}));
}

TEST_F(LineReader, AFileEndingInCrLfHasNoEmptyLastLine) {
    EXPECT_EQ(Lines("a\r\n"), (L{"a"}));
    EXPECT_EQ(Lines("a\r\nb\r\n"), (L{"a", "b"}));
    EXPECT_EQ(Lines("a\r\n\r\n"), (L{"a", ""}));  // one empty line, written as such
    EXPECT_EQ(Lines(""), L{});
}

TEST_F(LineReader, LongLinesAreCutBeforeADoubleByteCharacterThatWouldNotFit) {
    // Buffers of 6 bytes hold lines of 5. "あ" is 0x82 0xA0 in code page 932.
    EXPECT_EQ(Lines("abcdefgh\r\nx", 6), (L{"abcde", "fgh", "x"}));
    EXPECT_EQ(Lines("abcd\x82\xA0" "ef\r\n", 6), (L{"abcd", "\x82\xA0" "ef"}));
    EXPECT_EQ(Lines("abc\x82\xA0" "def\r\n", 6), (L{"abc\x82\xA0", "def"}));
    // "表" is 0x95 0x5C: its trail byte is the code of '\' and is no separator here.
    EXPECT_EQ(Lines("\x95\x5C\x95\x5C\x95\x5C", 6), (L{"\x95\x5C\x95\x5C", "\x95\x5C"}));
    // Half-width katakana is one byte: nothing to keep together.
    EXPECT_EQ(Lines("abcd\xB1" "ef", 6), (L{"abcd\xB1", "ef"}));
    // A lead byte that is the file's last byte is kept as it is.
    EXPECT_EQ(Lines("ab\x82", 6), (L{"ab\x82"}));
}

TEST_F(LineReader, TheScriptAndPageBuffersCutAt199And99Bytes) {
    // The tutorial and demo loaders read into 200 bytes, the bonus pages into 100.
    const std::string a199(199, 'a'), a198(198, 'a'), a99(99, 'a'), a98(98, 'a');
    const std::string kana = "\x82\xA0";  // "あ"
    struct Case {
        std::string bytes;
        int size;
        L lines;
    } cases[] = {
        {a199 + "\r\nxy", 200, {a199, "xy"}},                   // fits whole: no empty line after it
        {a199 + "bc\r\nxy", 200, {a199, "bc", "xy"}},           // the rest is the next line
        {a198 + kana + "bc\r\n", 200, {a198, kana + "bc"}},     // cut before a character that straddles
        {std::string(120, 't') + "\r\nline\r\n", 100, {std::string(99, 't'), std::string(21, 't'), "line"}},
        {a98 + kana + "\r\n", 100, {a98, kana}},
        {a99 + "\r\n\r\n", 100, {a99, ""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lines(c.bytes, c.size), c.lines) << c.bytes.size() << " bytes, size " << c.size;
}

TEST_F(LineReader, ABufferTooSmallForADoubleByteCharacterStillReachesTheEnd) {
    // Room for one byte: each byte of "ああ" comes alone rather than an endless run of empty lines.
    EXPECT_EQ(Lines("\x82\xA0\x82\xA0", 2), (L{"\x82", "\xA0", "\x82", "\xA0"}));
}

TEST_F(LineReader, ALineThatFillsTheBufferExactlyKeepsItsCrLf) {
    // No stray empty line where CR LF follows a full buffer or straddles its end.
    EXPECT_EQ(Lines("abcde\r\nxy", 6), (L{"abcde", "xy"}));
    EXPECT_EQ(Lines("abcd\r\nxy", 6), (L{"abcd", "xy"}));
    EXPECT_EQ(Lines("abcde\r", 6), (L{"abcde", "\r"}));
    EXPECT_EQ(Lines("abcd\r", 6), (L{"abcd\r"}));
}

TEST_F(LineReader, AtEndReportsTheEndWithoutMovingThePosition) {
    dir.Write("two.txt", "first\r\nsecond");
    int h = FileRead_openPath("TWO.TXT", 0);
    ASSERT_NE(h, 0);
    char line[200];
    EXPECT_EQ(FileRead_atEnd(h), 0);
    EXPECT_EQ(FileRead_readLine(line, sizeof line, h), 5);
    EXPECT_EQ(FileRead_atEnd(h), 0);
    EXPECT_EQ(FileRead_readLine(line, sizeof line, h), 6);
    EXPECT_STREQ(line, "second");
    EXPECT_NE(FileRead_atEnd(h), 0);
    // At the end nothing is stored into the buffer.
    std::strcpy(line, "kept");
    EXPECT_EQ(FileRead_readLine(line, sizeof line, h), -1);
    EXPECT_STREQ(line, "kept");
    EXPECT_EQ(FileRead_closeHandle(h), 0);
}

TEST_F(LineReader, MissingFilesAndBadHandles) {
    EXPECT_EQ(FileRead_openPath("missing.txt", 0), 0);
    EXPECT_EQ(FileRead_openPath(nullptr, 0), 0);
    char line[16];
    for (int bad : {0, -1, 65, 1000}) {
        EXPECT_EQ(FileRead_readLine(line, sizeof line, bad), -1) << bad;
        EXPECT_EQ(FileRead_closeHandle(bad), -1) << bad;
        EXPECT_NE(FileRead_atEnd(bad), 0) << bad;
    }
    dir.Write("x.txt", "abc");
    int h = FileRead_openPath("x.txt", 0);
    ASSERT_NE(h, 0);
    EXPECT_EQ(FileRead_readLine(line, 1, h), -1);  // no room for one byte
    EXPECT_EQ(FileRead_readLine(nullptr, 16, h), -1);
    EXPECT_EQ(FileRead_closeHandle(h), 0);
    EXPECT_EQ(FileRead_closeHandle(h), -1);
}

TEST_F(LineReader, AFullReaderTableRefusesAndClosesTheFile) {
    dir.Write("x.txt", "abc");
    std::vector<int> handles;
    for (;;) {
        int h = FileRead_openPath("x.txt", 0);
        if (h == 0) break;
        handles.push_back(h);
        ASSERT_LT(handles.size(), 1000u);
    }
    EXPECT_GE(handles.size(), 16u);
    // The refused open gave its slot back: the plain slots still have room.
    int slot = FileFunctionTable.open("x.txt", 0, 1, 0);
    EXPECT_NE(slot, 0);
    FileFunctionTable.close(slot);
    for (int h : handles) EXPECT_EQ(FileRead_closeHandle(h), 0);
}

// A recording wrapper over the plain slots: what the reader asks of them.
struct SlotLog {
    std::vector<std::string> calls;
    int pendingPolls = 0;
};
SlotLog Log;

TEST_F(LineReader, GoesThroughTheSlotsAsTheArchiveReaderExpects) {
    dir.Write("x.txt", "ab\r\ncd");
    FileFunctions saved = FileFunctionTable;
    PlatformFunctions savedPlatform = PlatformCalls;
    Log = SlotLog();
    FileFunctionTable.open = [](const char* path, int cache, int one, int async) {
        Log.calls.push_back("open " + std::string(path) + " " + std::to_string(cache) + " " +
                            std::to_string(one) + " " + std::to_string(async));
        return KitPlainFileFunctions.open(path, cache, one, async);
    };
    FileFunctionTable.read = [](void* b, uint32_t size, uint32_t count, int h) {
        Log.calls.push_back("read " + std::to_string(size) + " " + std::to_string(count));
        Log.pendingPolls = 2;  // the read completes after two polls
        return KitPlainFileFunctions.read(b, size, count, h);
    };
    FileFunctionTable.isReady = [](int h) {
        if (Log.pendingPolls > 0) {
            --Log.pendingPolls;
            return 0;
        }
        return KitPlainFileFunctions.isReady(h);
    };
    PlatformCalls.sleep = [](int ms) { Log.calls.push_back("sleep " + std::to_string(ms)); };

    int h = FileRead_openPath("x.txt", 1);
    char line[200];
    int r = FileRead_readLine(line, sizeof line, h);
    FileRead_closeHandle(h);
    FileFunctionTable = saved;
    PlatformCalls = savedPlatform;

    EXPECT_EQ(r, 2);
    EXPECT_STREQ(line, "ab");
    EXPECT_EQ(Log.calls, (std::vector<std::string>{"open x.txt 0 1 1", "read 1 199", "sleep 0", "sleep 0"}));
}

}  // namespace
