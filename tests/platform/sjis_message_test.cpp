// Shift-JIS to UTF-8, the message box without a display, sleeping and the lock.
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "common/sjis.h"
#include "platform/platform.h"

namespace {

std::string ToUtf8(const std::string& sjis, int size = 256) {
    std::string out(static_cast<size_t>(size), '#');
    int n = PlatformSjisToUtf8(sjis.c_str(), out.data(), size);
    EXPECT_EQ(n, static_cast<int>(std::strlen(out.c_str())));
    return out.substr(0, static_cast<size_t>(n));
}

TEST(SjisToUtf8, ConvertsCodePage932Text) {
    // "エラー"
    EXPECT_EQ(ToUtf8("\x83\x47\x83\x89\x81\x5b"), "\xE3\x82\xA8\xE3\x83\xA9\xE3\x83\xBC");
    EXPECT_EQ(Cp932("\xE3\x82\xA8\xE3\x83\xA9\xE3\x83\xBC"), "\x83\x47\x83\x89\x81\x5b");
    // "表\" : a trail byte 0x5C is part of the character, the second '\' is itself.
    EXPECT_EQ(ToUtf8("\x95\x5c\\"), "\xE8\xA1\xA8\\");
    EXPECT_EQ(ToUtf8("\xb1"), "\xEF\xBD\xB1");  // half-width katakana "ｱ"
    EXPECT_EQ(ToUtf8("abc"), "abc");
    EXPECT_EQ(ToUtf8(""), "");
}

TEST(SjisToUtf8, UndecodableBytesBecomeReplacementCharacters) {
    const std::string fffd = "\xEF\xBF\xBD";
    EXPECT_EQ(ToUtf8("a\xa0" "b"), "a" + fffd + "b");   // 0xA0 is no character
    EXPECT_EQ(ToUtf8("a\x83"), "a" + fffd);              // a lead byte before the NUL
}

TEST(SjisToUtf8, ASmallBufferKeepsWholeCharacters) {
    std::string out(8, '#');
    // "エラー" needs 9 bytes; 7 fit, which is two whole characters (6 bytes).
    int n = PlatformSjisToUtf8("\x83\x47\x83\x89\x81\x5b", out.data(), 8);
    EXPECT_EQ(n, 6);
    EXPECT_EQ(out.substr(0, 7), std::string("\xE3\x82\xA8\xE3\x83\xA9", 6) + '\0');
    EXPECT_EQ(out[7], '#');
    EXPECT_EQ(PlatformSjisToUtf8("abc", out.data(), 0), 0);
    EXPECT_EQ(PlatformSjisToUtf8(nullptr, out.data(), 8), 0);
    EXPECT_EQ(out[0], 0);
}

// Runs fn with no display named, putting the variables back afterwards.
template <typename F>
void WithoutDisplay(F fn) {
    const char* names[] = {"DISPLAY", "WAYLAND_DISPLAY"};
    std::string saved[2];
    bool had[2];
    for (int i = 0; i < 2; ++i) {
        const char* v = std::getenv(names[i]);
        had[i] = v != nullptr;
        if (v) saved[i] = v;
        unsetenv(names[i]);
    }
    fn();
    for (int i = 0; i < 2; ++i) {
        if (had[i]) setenv(names[i], saved[i].c_str(), 1);
    }
}

TEST(MessageBox, WithoutADisplayWritesCaptionAndTextToStderr) {
    WithoutDisplay([] {
        ::testing::internal::CaptureStderr();
        // Text "ランキングデータが壊れています。", caption "エラー".
        const std::string text = Cp932("ランキングデータが壊れています。");
        int r = PlatformCalls.messageBox(nullptr, text.c_str(), "\x83\x47\x83\x89\x81\x5b",
                                         MB_OK | MB_ICONEXCLAMATION);
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(r, 1);  // IDOK
        EXPECT_EQ(err, "エラー: ランキングデータが壊れています。\n");
    });
}

TEST(PlatformSleep, SleepsAtLeastTheTimeAsked) {
    auto start = std::chrono::steady_clock::now();
    PlatformCalls.sleep(20);
    PlatformCalls.sleep(0);
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(took).count(), 20);
}

TEST(PlatformLock, SerialisesThreads) {
    PlatformLock* lock = PlatformLockCreate();
    ASSERT_NE(lock, nullptr);
    // A non-atomic read-modify-write that loses updates without the lock.
    static volatile long counter;
    counter = 0;
    auto work = [lock] {
        for (int i = 0; i < 100000; ++i) {
            PlatformLockEnter(lock);
            counter = counter + 1;
            PlatformLockLeave(lock);
        }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    EXPECT_EQ(counter, 200000);
}

}  // namespace
