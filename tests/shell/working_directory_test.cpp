#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/platform.h"
#include "shell/working_directory.h"

namespace {

struct CutCase {
    const char* path;
    bool highBytesLead;
    const char* folder;
};

std::string Cut(const char* path, bool highBytesLead) {
    char buffer[1024];
    std::strcpy(buffer, path);
    CutToExeFolder(buffer, highBytesLead);
    return buffer;
}

TEST(WorkingDirectory, CutsAtTheExecutablesFolder) {
    const CutCase cases[] = {
        // A drive's root folder keeps its backslash; a nested one drops it.
        {"D:\\x.exe", true, "D:\\"},
        {"D:\\a\\b\\x.exe", true, "D:\\a\\b"},
        {"Z:\\home\\me\\vantrel\\vantrel", false, "Z:\\home\\me\\vantrel"},
        {"Z:\\vantrel", false, "Z:\\"},
        // "表" is 0x95 0x5C in Shift-JIS: its second byte is not a separator.
        {"D:\\\x95\x5c\\x.exe", true, "D:\\\x95\x5c"},
        {"D:\\a\x95\x5c" "b\\x.exe", true, "D:\\a\x95\x5c" "b"},
        // A half-width katakana byte is stepped over with the byte after it,
        // so the backslash right behind it is hidden.
        {"D:\\a\\\xb1\\x.exe", true, "D:\\a"},
        {"D:\\a\\\xb1" "b\\x.exe", true, "D:\\a\\\xb1" "b"},
        // On a UTF-8 system no byte is a lead byte: "す" (E3 81 99) in a folder
        // name does not swallow the separator after it.
        {"Z:\\home\\\xe3\x81\x99\\x", false, "Z:\\home\\\xe3\x81\x99"},
    };
    for (const CutCase& c : cases) {
        EXPECT_EQ(Cut(c.path, c.highBytesLead), c.folder) << c.path;
    }
}

TEST(WorkingDirectory, LeadByteAtTheEndStopsTheScan) {
    // The byte after a final lead byte is the terminator: the scan must end
    // there without looking past the string.
    const char path[] = "D:\\a\\b\x81";
    EXPECT_EQ(FindExeFolderCut(path, 7, true), 4);
}

TEST(WorkingDirectory, NoBackslashCutsTheLastByte) {
    EXPECT_EQ(FindExeFolderCut("abcdef", 6, false), 5);
    EXPECT_EQ(Cut("abcdef", false), "abcde");
}

// SetWorkingDirectoryToExe on the platform's path: what reaches the working
// directory, and nothing at all when the executable's path cannot be read.
std::string ExePath;
std::string SetTo;
int SetCalls = 0;

int FakeExePath(char* buffer, int size) {
    if (ExePath.empty() || static_cast<int>(ExePath.size()) >= size) return 0;
    std::strcpy(buffer, ExePath.c_str());
    return static_cast<int>(ExePath.size());
}

int FakeSetDirectory(const char* path) {
    SetTo = path;
    SetCalls++;
    return 1;
}

TEST(WorkingDirectory, SetsTheFolderThePlatformReports) {
    struct Case {
        const char* exe;
        int calls;
        const char* folder;
    };
    const Case cases[] = {
        {"Z:\\opt\\vantrel\\vantrel", 1, "Z:\\opt\\vantrel"},
        {"Z:\\vantrel", 1, "Z:\\"},
        {"", 0, ""},  // the path could not be read: the directory stays
    };
    PlatformFunctions saved = PlatformCalls;
    PlatformCalls.getExecutablePath = FakeExePath;
    PlatformCalls.setCurrentDirectory = FakeSetDirectory;
    for (const Case& c : cases) {
        ExePath = c.exe;
        SetTo.clear();
        SetCalls = 0;
        SetWorkingDirectoryToExe();
        EXPECT_EQ(SetCalls, c.calls) << c.exe;
        EXPECT_EQ(SetTo, c.folder) << c.exe;
    }
    PlatformCalls = saved;
}

}  // namespace
