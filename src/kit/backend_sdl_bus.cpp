// The session bus SDL's video start asks for (its input-method and screen-saver
// calls go over it). Where the environment names no bus, libdbus looks for the
// per-user socket $XDG_RUNTIME_DIR/bus and, failing that, "autolaunches": it
// forks the whole program and runs dbus-launch (its own folder first, then
// every PATH entry), which may find a bus announced on the X display or start
// one. Where no dbus-launch exists, that fork and search find nothing and only
// delay the window (by tens of milliseconds on a busy machine). There the
// address is set to the per-user socket, the place libdbus looks at first
// anyway: a bus there is still found, and without one the connection fails at
// once, as it would have after the futile launch.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kit/backend_sdl.h"

namespace {

bool IsExecutableFile(const char* path) {
    struct stat info;
    return stat(path, &info) == 0 && S_ISREG(info.st_mode) && access(path, X_OK) == 0;
}

bool LauncherOnPath(const char* launcherFolder, const char* path) {
    char candidate[4096];
    if (launcherFolder != nullptr && launcherFolder[0] != 0) {
        std::snprintf(candidate, sizeof candidate, "%s/dbus-launch", launcherFolder);
        if (IsExecutableFile(candidate)) return true;
    }
    if (path == nullptr) return false;
    for (const char* entry = path;;) {
        const char* end = std::strchr(entry, ':');
        size_t length = end != nullptr ? static_cast<size_t>(end - entry) : std::strlen(entry);
        // An empty entry is the current folder, as for execvp.
        int n = length == 0 ? std::snprintf(candidate, sizeof candidate, "dbus-launch")
                            : std::snprintf(candidate, sizeof candidate, "%.*s/dbus-launch", static_cast<int>(length), entry);
        if (n > 0 && static_cast<size_t>(n) < sizeof candidate && IsExecutableFile(candidate)) return true;
        if (end == nullptr) return false;
        entry = end + 1;
    }
}

// A D-Bus address value: bytes outside the always-allowed set as %hh.
bool AppendEscaped(const char* text, char* out, size_t outSize, size_t* used) {
    static const char Hex[] = "0123456789abcdef";
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
        const bool plain = (*p >= '0' && *p <= '9') || (*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') ||
                           std::strchr("-_/.\\*", *p) != nullptr;
        const size_t need = plain ? 1 : 3;
        if (*used + need >= outSize) return false;
        if (plain) {
            out[(*used)++] = static_cast<char>(*p);
        } else {
            out[(*used)++] = '%';
            out[(*used)++] = Hex[*p >> 4];
            out[(*used)++] = Hex[*p & 15];
        }
    }
    out[*used] = 0;
    return true;
}

}  // namespace

bool KitSessionBusFallback(const char* busAddress, const char* launcherFolder, const char* path,
                           const char* runtimeDir, unsigned int uid, char* address, size_t addressSize) {
    if (busAddress != nullptr && busAddress[0] != 0) return false;  // a bus is named: it is used
    if (LauncherOnPath(launcherFolder, path)) return false;          // autolaunch may find one
    char socket[1024];
    int n = runtimeDir != nullptr && runtimeDir[0] != 0
                ? std::snprintf(socket, sizeof socket, "%s/bus", runtimeDir)
                : std::snprintf(socket, sizeof socket, "/run/user/%u/bus", uid);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof socket) return false;
    const char prefix[] = "unix:path=";
    if (addressSize <= sizeof prefix) return false;
    std::memcpy(address, prefix, sizeof prefix);
    size_t used = sizeof prefix - 1;
    return AppendEscaped(socket, address, addressSize, &used);
}

void KitSdlAvoidFutileBusLaunch() {
    char address[4096];
    // dbus-launch's own folder, where libdbus tries it first.
    if (KitSessionBusFallback(std::getenv("DBUS_SESSION_BUS_ADDRESS"), "/usr/bin", std::getenv("PATH"),
                              std::getenv("XDG_RUNTIME_DIR"), static_cast<unsigned int>(getuid()), address,
                              sizeof address))
        setenv("DBUS_SESSION_BUS_ADDRESS", address, 0);
}
