// A second copy with the same window title is refused while the first runs,
// and may start once the first has shut down or died.
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "kit/kit.h"
#include "kit/kit_headless.h"
#include "kit/system_instance.h"

namespace {
// The first copy: a child process that starts the kit with the title, says
// whether it did through the pipe, and holds on until told to end (or killed).
struct FirstCopy {
    pid_t pid = -1;
    int toParent[2] = {-1, -1};
    int toChild[2] = {-1, -1};

    bool Start(const char* title, bool ownProgram = false) {
        if (pipe(toParent) != 0 || pipe(toChild) != 0) return false;
        pid = fork();
        if (pid < 0) return false;
        if (pid == 0) {
            close(toParent[0]);
            close(toChild[1]);
            if (ownProgram) KitInstanceNewProgramScope();
            SetWindowTitle(title);
            char started = KitInit() == 0 ? 'y' : 'n';
            if (write(toParent[1], &started, 1) != 1) _exit(2);
            char go;
            if (read(toChild[0], &go, 1) != 1) _exit(3);
            if (go == 's') KitShutdown();
            if (write(toParent[1], &go, 1) != 1) _exit(2);
            if (read(toChild[0], &go, 1) != 1) _exit(3);
            _exit(0);
        }
        close(toParent[1]);
        close(toChild[0]);
        toParent[1] = toChild[0] = -1;
        char started = 0;
        return read(toParent[0], &started, 1) == 1 && started == 'y';
    }
    void Send(char c) { ASSERT_EQ(write(toChild[1], &c, 1), 1); }
    void WaitReply() {
        char c;
        ASSERT_EQ(read(toParent[0], &c, 1), 1);
    }
    int Finish() {
        int status = 0;
        for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]})
            if (fd >= 0) close(fd);
        if (pid > 0) waitpid(pid, &status, 0);
        pid = -1;
        return status;
    }
    ~FirstCopy() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            Finish();
        }
    }
};

std::string UniqueTag(const char* what) { return std::string(what) + "-" + std::to_string(getpid()); }

class SecondCopy : public ::testing::Test {
protected:
    void SetUp() override {
        KitUseHeadless(1);
        KitSetInstanceTag(UniqueTag(::testing::UnitTest::GetInstance()->current_test_info()->name()).c_str());
        SetWindowTitle("Vantrel Ver1.28");
    }
    void TearDown() override {
        KitShutdown();
        KitSetInstanceTag(nullptr);
    }
};

TEST_F(SecondCopy, IsRefusedWhileTheFirstRunsAndStartsAfterItsShutdown) {
    FirstCopy first;
    ASSERT_TRUE(first.Start("Vantrel Ver1.28"));
    EXPECT_EQ(KitInit(), -1);
    EXPECT_EQ(KitInit(), -1);  // refused again, nothing half started
    first.Send('s');           // the first copy shuts its kit down
    first.WaitReply();
    EXPECT_EQ(KitInit(), 0);
    first.Send('x');
}

TEST_F(SecondCopy, StartsOnceTheFirstHasDied) {
    FirstCopy first;
    ASSERT_TRUE(first.Start("Vantrel Ver1.28"));
    EXPECT_EQ(KitInit(), -1);
    kill(first.pid, SIGKILL);
    first.Finish();
    EXPECT_EQ(KitInit(), 0);
}

TEST_F(SecondCopy, AnotherTitleIsAnotherProgram) {
    FirstCopy first;
    ASSERT_TRUE(first.Start("Some other game"));
    EXPECT_EQ(KitInit(), 0);
    first.Send('x');
}

TEST(InstanceScope, ForkedCopiesShareTheDefaultHeadlessLock) {
    KitUseHeadless(1);
    KitSetInstanceTag(nullptr);
    SetWindowTitle("Vantrel Ver1.28");
    FirstCopy first;
    ASSERT_TRUE(first.Start("Vantrel Ver1.28"));
    EXPECT_EQ(KitInit(), -1);
    first.Send('x');
    first.Finish();
    EXPECT_EQ(KitInit(), 0);
    KitShutdown();
}

TEST(InstanceScope, SeparateHeadlessProgramsWithoutATagDoNotExcludeEachOther) {
    // Test programs run side by side with the game's title; without a tag each
    // program run keeps its own lock.
    KitUseHeadless(1);
    KitSetInstanceTag(nullptr);
    SetWindowTitle("Vantrel Ver1.28");
    FirstCopy first;
    ASSERT_TRUE(first.Start("Vantrel Ver1.28", /*ownProgram=*/true));
    EXPECT_EQ(KitInit(), 0);
    KitShutdown();
    first.Send('x');
}
TEST(SdlInstance, TheWindowedBackEndRefusesASecondCopyByTitleAlone) {
    // Both copies on the SDL back end (dummy video: no display needed). The
    // title carries this process's id so parallel test runs stay apart.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    KitSetInstanceTag(UniqueTag("ignored by the SDL back end").c_str());
    std::string title = UniqueTag("Vantrel window");
    KitUseHeadless(0);
    SetWindowTitle(title.c_str());
    FirstCopy first;
    if (!first.Start(title.c_str())) {
        first.Send('x');
        GTEST_SKIP() << "SDL cannot start with the dummy video driver";
    }
    EXPECT_EQ(KitInit(), -1);
    first.Send('s');
    first.WaitReply();
    EXPECT_EQ(KitInit(), 0);
    EXPECT_NE(QueryMainWindowHandle(), nullptr);
    KitShutdown();
    first.Send('x');
    KitUseHeadless(1);
    KitSetInstanceTag(nullptr);
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_AUDIODRIVER");
}
}  // namespace
