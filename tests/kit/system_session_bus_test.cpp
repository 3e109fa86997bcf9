// Where no session bus is named and libdbus would fork only to find no
// dbus-launch, the kit names the per-user bus socket; wherever a bus is named
// or a launcher could run, it changes nothing.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "kit/backend_sdl.h"
#include "file_temp_dir.h"

namespace {

struct BusCase {
    const char* busAddress;
    bool launcherInPath;
    const char* runtimeDir;
    bool applies;
    const char* address;
};

TEST(SessionBus, FallbackOnlyWhereAutolaunchCannotRun) {
    FileTestFolder withLauncher;
    const std::string launcher = withLauncher.path + "/dbus-launch";
    FILE* f = std::fopen(launcher.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    ASSERT_EQ(chmod(launcher.c_str(), 0755), 0);
    FileTestFolder without;

    const BusCase cases[] = {
        {"unix:path=/run/user/5/bus", false, "/run/user/5", false, ""},
        {nullptr, true, "/run/user/5", false, ""},
        {nullptr, false, "/run/user/5", true, "unix:path=/run/user/5/bus"},
        {"", false, "/run/user/5", true, "unix:path=/run/user/5/bus"},
        {nullptr, false, nullptr, true, "unix:path=/run/user/1000/bus"},
        // Bytes that D-Bus addresses reserve (',' '=' ';' ' ') are escaped.
        {nullptr, false, "/tmp/a b,c=d;e", true, "unix:path=/tmp/a%20b%2cc%3dd%3be/bus"},
    };
    for (const BusCase& c : cases) {
        const std::string path = "/nonexistent-a:" + (c.launcherInPath ? withLauncher.path : without.path);
        char address[256] = "unchanged";
        const bool applies = KitSessionBusFallback(c.busAddress, without.path.c_str(), path.c_str(), c.runtimeDir,
                                                   1000, address, sizeof address);
        EXPECT_EQ(applies, c.applies) << (c.busAddress ? c.busAddress : "(unset)") << " " << path;
        if (c.applies) {
            EXPECT_STREQ(address, c.address);
        }
    }
    // The launcher in its own folder counts as well.
    char address[256];
    EXPECT_FALSE(KitSessionBusFallback(nullptr, withLauncher.path.c_str(), without.path.c_str(), "/run/user/5", 5,
                                       address, sizeof address));
    // An address that does not fit is no fallback rather than a cut one.
    char tiny[16];
    EXPECT_FALSE(KitSessionBusFallback(nullptr, without.path.c_str(), without.path.c_str(), "/run/user/5", 5, tiny,
                                       sizeof tiny));
}

}  // namespace
