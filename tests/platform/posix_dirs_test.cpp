// The working directory and the executable's path in Windows form.
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "kit/file_temp_dir.h"
#include "platform/platform.h"

namespace {

// Reads the POSIX working directory directly, not through the platform table, so each test can see
// where a Windows-form call really moved; an empty string stands for a failed getcwd.
std::string PosixCwd() {
    char cwd[PATH_MAX];
    return getcwd(cwd, sizeof cwd) ? cwd : "";
}

// getCurrentDirectory returns the length without the terminator when the buffer fits, so a Windows
// form of N characters gives N, and the text matches the folder's Windows form.
TEST(PlatformDirectory, CurrentDirectoryRoundTripsInWindowsForm) {
    FileTestFolder dir;
    dir.MakeFolder("Sub");
    dir.Enter();

    char buffer[PATH_MAX];
    int length = PlatformCalls.getCurrentDirectory(sizeof buffer, buffer);
    EXPECT_EQ(std::string(buffer), dir.Windows());
    EXPECT_EQ(length, static_cast<int>(dir.Windows().size()));

    // "SUB" differs in case from the folder "Sub", so the change must go through the
    // case-insensitive mapping to succeed.
    ASSERT_NE(PlatformCalls.setCurrentDirectory("SUB"), 0);
    EXPECT_EQ(PosixCwd(), dir.At("Sub"));

    // Back through the form the game read it in, and through a lower-case drive.
    ASSERT_NE(PlatformCalls.setCurrentDirectory(buffer), 0);
    EXPECT_EQ(PosixCwd(), dir.path);
    std::string lower = "z:" + dir.path + "/sub";
    ASSERT_NE(PlatformCalls.setCurrentDirectory(lower.c_str()), 0);
    EXPECT_EQ(PosixCwd(), dir.At("Sub"));
    ASSERT_NE(PlatformCalls.setCurrentDirectory(dir.path.c_str()), 0);  // POSIX form too
    EXPECT_EQ(PosixCwd(), dir.path);
}

TEST(PlatformDirectory, RootReadsAsTheDriveWithItsBackslash) {
    FileTestFolder dir;
    ASSERT_NE(PlatformCalls.setCurrentDirectory("Z:\\"), 0);
    char buffer[16];
    // The root reads back as "Z:\" with its backslash, three characters, so the return value is 3.
    EXPECT_EQ(PlatformCalls.getCurrentDirectory(sizeof buffer, buffer), 3);
    EXPECT_STREQ(buffer, "Z:\\");
}

TEST(PlatformDirectory, ASmallBufferGetsTheSizeNeeded) {
    FileTestFolder dir;
    dir.Enter();
    // needed counts the terminator: a too-small buffer gets the size to allocate, one more than
    // the length returned on success, and an empty string.
    int needed = static_cast<int>(dir.Windows().size()) + 1;
    char small[4];
    EXPECT_EQ(PlatformCalls.getCurrentDirectory(sizeof small, small), needed);
    EXPECT_EQ(small[0], 0);
    EXPECT_EQ(PlatformCalls.getCurrentDirectory(0, nullptr), needed);
    char exact[PATH_MAX];
    // With exactly needed bytes the path fits, so the call switches to returning the length,
    // needed - 1.
    EXPECT_EQ(PlatformCalls.getCurrentDirectory(needed, exact), needed - 1);
}

TEST(PlatformDirectory, AFailedChangeKeepsTheDirectory) {
    FileTestFolder dir;
    dir.Enter();
    // Each change here fails with 0: a folder that does not exist, a drive other than Z, and an
    // empty path; afterwards the directory is unchanged.
    EXPECT_EQ(PlatformCalls.setCurrentDirectory("no such folder"), 0);
    EXPECT_EQ(PlatformCalls.setCurrentDirectory("C:\\Windows"), 0);
    EXPECT_EQ(PlatformCalls.setCurrentDirectory(""), 0);
    EXPECT_EQ(PosixCwd(), dir.path);
}

TEST(PlatformDirectory, ExecutablePathIsInWindowsFormAndMapsBack) {
    char buffer[PATH_MAX];
    int length = PlatformCalls.getExecutablePath(buffer, sizeof buffer);
    ASSERT_GT(length, 3);
    EXPECT_EQ(length, static_cast<int>(std::strlen(buffer)));
    EXPECT_EQ(std::string(buffer, 3), "Z:\\");
    EXPECT_EQ(std::strchr(buffer, '/'), nullptr);
    // The test binary's own name appears after a backslash, so the path was converted through to
    // its last part.
    EXPECT_NE(std::string(buffer).find("\\test_platform"), std::string::npos) << buffer;

    char real[PATH_MAX];
    // readlink does not add a terminator, so n places the zero by hand.
    ssize_t n = readlink("/proc/self/exe", real, sizeof real - 1);
    ASSERT_GT(n, 0);
    real[n] = 0;
    char mapped[PATH_MAX];
    ASSERT_EQ(PlatformMapPath(buffer, mapped, sizeof mapped), 0);
    // Mapping the Windows form back through PlatformMapPath must land on the same file the kernel
    // reports.
    EXPECT_STREQ(mapped, real);

    // Too small: a failure, never a cut path.
    char small[8];
    EXPECT_EQ(PlatformCalls.getExecutablePath(small, sizeof small), 0);
    EXPECT_EQ(small[0], 0);
}

}  // namespace
