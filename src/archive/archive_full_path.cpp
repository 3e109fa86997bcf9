// MakeFullPath: the current directory and the path's components put together
// into one full path. Every buffer is bounded: a full path that would need
// more than 255 bytes, a component of 260 bytes or more, or a current
// directory the system cannot deliver within 260 bytes gives -1, never a write
// past a buffer.
#include <cstring>

#include "archive/archive_paths.h"
#include "kit/kit_files.h"
#include "platform/platform.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

struct Result {
    char text[FullPathSize];
    int length;
};

bool Append(Result& r, const char* bytes, int length) {
    if (r.length + length > FullPathSize - 1) return false;
    std::memcpy(r.text + r.length, bytes, static_cast<size_t>(length));
    r.length += length;
    r.text[r.length] = 0;
    return true;
}

// "..": back to the last separator, stepping over double-byte characters
// whole; a ':' (a bare drive) stops it, and an empty result stays empty.
void DropLastComponent(Result& r) {
    int cut = -1;
    bool colon = false;
    for (int i = 0; i < r.length;) {
        char c = r.text[i];
        if (KitIsLeadByte(r.text + i, KitCharSetIndex) && r.text[i + 1] != 0) {
            i += 2;
            continue;
        }
        if (IsSeparator(c)) {
            cut = i;
            colon = false;
        } else if (c == ':') {
            colon = true;
            cut = -1;
        }
        i += 1;
    }
    if (colon || cut < 0) return;
    r.length = cut;
    r.text[cut] = 0;
}

// The current directory into a 260-byte buffer; false when it does not fit.
bool CurrentDirectory(char* buffer, bool upper) {
    int length = PlatformCalls.getCurrentDirectory(PathComponentSize, buffer);
    if (length <= 0 || length >= PathComponentSize) {
        buffer[0] = 0;
        return false;
    }
    buffer[length] = 0;
    if (upper) KitUpperCase(buffer);
    return true;
}

int Build(const char* path, char* out, bool upper) {
    out[0] = 0;
    char cwd[PathComponentSize];
    if (!CurrentDirectory(cwd, upper)) return -1;
    Result r;
    r.length = 0;
    r.text[0] = 0;
    if (!path) {
        if (!Append(r, cwd, static_cast<int>(std::strlen(cwd)))) return -1;
        std::memcpy(out, r.text, static_cast<size_t>(r.length) + 1);
        return 0;
    }

    int start;
    if (IsSeparator(path[0]) && path[1] == path[0]) {
        Append(r, "\\", 1);  // UNC: the components bring the second '\'
        start = 2;
    } else if (IsSeparator(path[0])) {
        if (!Append(r, cwd, cwd[0] && cwd[1] ? 2 : static_cast<int>(std::strlen(cwd)))) return -1;
        start = 1;
    } else if (path[0] != 0 && path[1] == ':') {
        char drive[2] = {Upper(path[0]), ':'};
        Append(r, drive, 2);
        start = path[2] == '\\' ? 3 : 2;
    } else {
        int length = static_cast<int>(std::strlen(cwd));
        if (length > 0 && IsSeparator(cwd[length - 1])) length--;
        if (!Append(r, cwd, length)) return -1;
        start = 0;
    }

    char component[PathComponentSize];
    int componentLength = 0;
    for (int i = start;; i++) {
        char c = path[i];
        if (c == 0 || IsSeparator(c)) {
            bool last = c == 0;
            if (componentLength > 0) {
                component[componentLength] = 0;
                bool dot = componentLength == 1 && component[0] == '.';
                bool dotDot = componentLength == 2 && component[0] == '.' && component[1] == '.';
                if (last || (!dot && !dotDot)) {
                    if (!Append(r, "\\", 1) || !Append(r, component, componentLength)) return -1;
                } else if (dotDot) {
                    DropLastComponent(r);
                }
            }
            componentLength = 0;
            if (last) break;
            continue;
        }
        // A lead byte takes the byte after it, unless that is the end.
        bool pair = KitIsLeadByte(path + i, KitCharSetIndex) && path[i + 1] != 0;
        int take = pair ? 2 : 1;
        if (componentLength + take > PathComponentSize - 1) return -1;
        if (pair) {
            component[componentLength++] = c;
            component[componentLength++] = path[++i];
        } else {
            component[componentLength++] = upper ? Upper(c) : c;
        }
    }
    std::memcpy(out, r.text, static_cast<size_t>(r.length) + 1);
    return 0;
}

}  // namespace

int MakeFullPath(const char* path, char* out) { return Build(path, out, true); }

int MakeFullPathAsWritten(const char* path, char* out) { return Build(path, out, false); }
