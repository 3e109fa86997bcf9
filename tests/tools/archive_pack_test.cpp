// Our archive writer packing a folder, and the vantrel_pack command: what it
// writes opens in the reader with the same key, names and bytes intact.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "archive/archive_inner_path.h"
#include "archive/archive_names.h"
#include "archive/archive_record.h"
#include "build_settings.h"
#include "lib/archive_listing.h"
#include "lib/archive_writer.h"

namespace {

namespace fs = std::filesystem;

// Temporary folder owned for one test. The constructor makes a fresh unique directory under the
// system temp folder, and the destructor removes it with all its contents. The error_code overload
// keeps a failed removal from throwing out of the destructor.
struct Folder {
    std::string path;
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "vantrel_packXXXXXX").string();
        // mkdtemp rewrites the XXXXXX in place, so it needs a writable, NUL-terminated copy of the
        // pattern rather than the string's own buffer.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back(0);
        path = mkdtemp(buffer.data());
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// Writes a fixed set of five files under root and returns the same names and bytes, so a read-back
// map can be compared to it with one ==. The set mixes random bytes, repetitive CRLF text, a
// 100-byte prefix of that text, one repeated byte value, an empty file and nested folders.
std::map<std::string, std::vector<uint8_t>> MakeTree(const std::string& root) {
    std::map<std::string, std::vector<uint8_t>> files;
    // The fixed seed 7 makes the "random" image bytes the same on every run.
    std::mt19937 rng(7);
    files["image/balls.png"] = std::vector<uint8_t>(2000);
    for (auto& b : files["image/balls.png"]) b = static_cast<uint8_t>(rng());
    std::string text;
    // The line numbers cycle through 0..6, so the 200 lines repeat a short pattern. The size check
    // in EveryVersionReadsBack relies on this text shrinking.
    for (int i = 0; i < 200; i++) text += "tutorial line " + std::to_string(i % 7) + "\r\n";
    files["tutorial_script.txt"] = std::vector<uint8_t>(text.begin(), text.end());
    files["demo/demo1.txt"] = std::vector<uint8_t>(text.begin(), text.begin() + 100);
    files["se/Drop.WAV"] = std::vector<uint8_t>(4000, 0x80);
    files["empty.txt"] = {};
    for (auto& [name, bytes] : files) {
        // Parent folders must exist before ofstream can create the file; for top-level names the
        // parent is root itself.
        fs::create_directories(fs::path(root + "/" + name).parent_path());
        std::ofstream out(root + "/" + name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    return files;
}

// Opens the archive with key and maps every non-directory path to its bytes. If opening fails, the
// map comes back empty and version is left untouched, so callers seed it with a value the test
// would reject. PacksWithTheGameKeyOrAGivenOne relies on the empty map to show that a wrong key
// does not open.
std::map<std::string, std::vector<uint8_t>> ReadBack(const std::string& arc, const char* key,
                                                     uint16_t* version) {
    std::map<std::string, std::vector<uint8_t>> got;
    ArchiveRecord record = {};
    if (OpenArchiveOnDisk(&record, arc.c_str(), key) != 0) return got;
    *version = record.header.version;
    std::vector<ArchiveListedFile> listed;
    EXPECT_EQ(ListArchive(&record, true, &listed), 0);
    for (auto& item : listed) {
        if (!item.isDirectory) got[item.path] = item.bytes;
    }
    // Reached only after a successful open, so each record that was opened is closed exactly once.
    CloseArchiveRecord(&record);
    return got;
}

// Packs one tree at versions 0 through 4 with the same text key. For each, it checks names, bytes
// and the header's version, then checks that a missing source folder gives -1 with a message.
TEST(PackFolder, EveryVersionReadsBack) {
    Folder src, out;
    auto files = MakeTree(src.path);
    for (int version = 0; version <= 4; version++) {
        ArchiveWriterOptions options;
        options.version = version;
        options.keyText = "pack key";
        std::string error;
        std::string arc = out.path + "/data" + std::to_string(version) + ".arc";
        ASSERT_EQ(PackFolderToArchive(src.path, arc, options, &error), 0) << error;
        uint16_t got = 99;
        EXPECT_EQ(ReadBack(arc, "pack key", &got), files) << version;
        EXPECT_EQ(got, version);
        // The text packs smaller where blocks exist.
        if (version >= 2) {
            // data0.arc is always present here, because the loop writes version 0 first.
            EXPECT_LT(fs::file_size(arc), fs::file_size(out.path + "/data0.arc"));
        }
    }
    std::string error;
    EXPECT_EQ(PackFolderToArchive(src.path + "/missing", out.path + "/x.arc", ArchiveWriterOptions(), &error), -1);
    EXPECT_FALSE(error.empty());
}

// BuildArchiveImage works in memory on {name, bytes, 0} entries. These cases show that names are
// compared without regard to case, that a file "a" clashes with the folder "a" made by "a/b", and
// that an empty path component is refused.
TEST(PackFolder, NamesThatClashAreRefused) {
    ArchiveWriterOptions options;
    std::vector<uint8_t> image;
    EXPECT_EQ(BuildArchiveImage({{"a.txt", {1}, 0}, {"A.TXT", {2}, 0}}, options, &image), -1);
    EXPECT_EQ(BuildArchiveImage({{"a", {1}, 0}, {"a/b", {2}, 0}}, options, &image), -1);
    EXPECT_EQ(BuildArchiveImage({{"a//b", {1}, 0}}, options, &image), -1);
    // Asked for, a file and a folder may share a name; two of a kind still may not.
    options.fileBesideFolder = true;
    EXPECT_EQ(BuildArchiveImage({{"a", {1}, 0}, {"a/b", {2}, 0}}, options, &image), 0);
    // Order and case do not matter: file "A" may still sit beside folder "a".
    EXPECT_EQ(BuildArchiveImage({{"a/b", {1}, 0}, {"A", {2}, 0}}, options, &image), 0);
    // Here files "a" and "A" clash, and in the next case folders "a" and "A" clash, even with
    // fileBesideFolder set.
    EXPECT_EQ(BuildArchiveImage({{"a", {1}, 0}, {"a/b", {2}, 0}, {"A", {3}, 0}}, options, &image), -1);
    EXPECT_EQ(BuildArchiveImage({{"a/b", {1}, 0}, {"A/c", {2}, 0}}, options, &image), -1);
    // Only versions 0 to 4 are accepted, so 5 is refused.
    options.version = 5;
    EXPECT_EQ(BuildArchiveImage({{"a", {1}, 0}}, options, &image), -1);
}

// The name entry of each entry of the root, by its name as written.
struct NameEntry {
    // Number of 4-byte words that upper occupies.
    uint16_t wordCount;
    uint16_t checksum;
    std::vector<uint8_t> upper;  // 4 x wordCount bytes
    // Name as stored after the upper-case words, read up to its terminating zero.
    std::string original;
};

// Walks the root directory of an unpacked image, using the offsets in the layout. The root's dir
// record holds the entry count at +8 and the byte offset of its first file record at +12. Each
// file record begins with the offset of its name entry, measured from tablesOffset. All fields are
// little-endian.
std::map<std::string, NameEntry> RootNames(const std::vector<uint8_t>& plain, const ArchiveLayout& l) {
    auto u16 = [&](size_t at) { return static_cast<uint16_t>(plain[at] | (plain[at + 1] << 8)); };
    auto u32 = [&](size_t at) { return static_cast<uint32_t>(u16(at) | (u16(at + 2) << 16)); };
    std::map<std::string, NameEntry> out;
    size_t root = l.tablesOffset + l.dirTableOffset;
    uint32_t count = u32(root + 8), first = u32(root + 12);
    for (uint32_t k = 0; k < count; k++) {
        size_t record = l.tablesOffset + l.fileTableOffset + first + k * l.fileRecordSize;
        size_t at = l.tablesOffset + u32(record);
        NameEntry e;
        e.wordCount = u16(at);
        e.checksum = u16(at + 2);
        e.upper.assign(plain.begin() + at + 4, plain.begin() + at + 4 + 4 * e.wordCount);
        // Read as a C string, so this depends on a zero byte following the original name in the
        // image.
        e.original = reinterpret_cast<const char*>(plain.data() + at + 4 + 4 * e.wordCount);
        out[e.original] = e;
    }
    return out;
}

TEST(PackFolder, NameEntriesFollowTheFormat) {
    // wordCount (L + 4) / 4 with at least one zero byte after the upper-case
    // name, its checksum over the upper-case bytes, and double-byte pairs left
    // as they are: 0xA0 begins a pair only in the code pages where every byte
    // from 0x80 does.
    const std::string dbcs = "\xA0" "ab";
    std::vector<ArchiveInputFile> files = {{"abcd", {1}, 0}, {"abc", {2}, 0}, {dbcs, {3}, 0}};
    // pack is off so the image stays plain for RootNames, and each code page is checked
    // separately.
    for (uint32_t codePage : {949u, 1252u}) {
        ArchiveWriterOptions options;
        options.codePage = codePage;
        options.pack = false;
        std::vector<uint8_t> plain;
        ArchiveLayout l;
        ASSERT_EQ(BuildArchiveImage(files, options, &plain, &l), 0);
        auto names = RootNames(plain, l);
        ASSERT_EQ(names.size(), 3u);
        // "abcd": L=4 gives (4+4)/4 = 2 words, so 8 bytes with four zeros. "abc": L=3 gives 7/4 =
        // 1 word with a single zero.
        EXPECT_EQ(names["abcd"].wordCount, 2);
        EXPECT_EQ(names["abcd"].upper, (std::vector<uint8_t>{'A', 'B', 'C', 'D', 0, 0, 0, 0}));
        EXPECT_EQ(names["abcd"].checksum, 'A' + 'B' + 'C' + 'D');
        EXPECT_EQ(names["abc"].wordCount, 1);
        EXPECT_EQ(names["abc"].upper, (std::vector<uint8_t>{'A', 'B', 'C', 0}));
        const NameEntry& d = names[dbcs];
        EXPECT_EQ(d.wordCount, 1);
        uint8_t second = codePage == 949 ? 'a' : 'A';  // the pair's second byte stays
        EXPECT_EQ(d.upper, (std::vector<uint8_t>{0xA0, second, 'B', 0})) << codePage;
        // Worked values: under 949 the sum is 0xA0+'a'+'B' = 160+97+66 = 323; under 1252 it is
        // 160+65+66 = 291.
        EXPECT_EQ(d.checksum, 0xA0 + second + 'B') << codePage;
    }
}

// Runs the built tool through the shell. With no options it must use the game key bytes and
// version 4; with --version 1 --key other it overwrites the same file, after which the game key no
// longer opens it. A version above 4 and a missing output argument must both give a nonzero exit.
// For these expected failures, stderr is sent to /dev/null.
TEST(PackCommand, PacksWithTheGameKeyOrAGivenOne) {
    std::string command = std::string(VANTREL_BINARY_DIR) + "/tools/vantrel_pack";
    if (!fs::exists(command)) GTEST_SKIP() << "vantrel_pack not built";
    Folder src, out;
    auto files = MakeTree(src.path);
    static const unsigned char gameKeyBytes[] = {VANTREL_ARCHIVE_KEY_BYTES};
    std::string gameKey(reinterpret_cast<const char*>(gameKeyBytes), sizeof gameKeyBytes);
    std::string arc = out.path + "/data.arc";
    ASSERT_EQ(std::system((command + " " + src.path + " " + arc).c_str()), 0);
    uint16_t version = 0;
    EXPECT_EQ(ReadBack(arc, gameKey.c_str(), &version), files);
    EXPECT_EQ(version, 4);
    ASSERT_EQ(std::system((command + " --version 1 --key other " + src.path + " " + arc).c_str()), 0);
    EXPECT_EQ(ReadBack(arc, "other", &version), files);
    EXPECT_EQ(version, 1);
    EXPECT_TRUE(ReadBack(arc, gameKey.c_str(), &version).empty());
    EXPECT_NE(std::system((command + " --version 7 " + src.path + " " + arc + " 2>/dev/null").c_str()), 0);
    EXPECT_NE(std::system((command + " " + src.path + " 2>/dev/null").c_str()), 0);
}

TEST(PackFolder, JapaneseNamesAndEmptyFoldersRoundTrip) {
    // UTF-8 names on disk are stored in code page 932; 能 (0x94 0x5C) and ソ
    // (0x83 0x5C) end in '\' there and stay one character; an empty folder is
    // packed as an empty directory.
    Folder src, out;
    const std::string nou = "\xE8\x83\xBD\xE5\x8A\x9B.bin";           // 能力.bin
    const std::string hyou = "\xE8\xA1\xA8";                          // 表
    const std::string so = "\xE3\x82\xBD.txt";                        // ソ.txt
    const std::string su = "\xE3\x81\x99" "a.txt";                    // すa.txt
    std::map<std::string, std::vector<uint8_t>> files = {
        {nou, {1, 2, 3}}, {hyou + "/" + so, {4}}, {su, {5, 6}}};
    for (auto& [name, bytes] : files) {
        fs::create_directories(fs::path(src.path + "/" + name).parent_path());
        std::ofstream f(src.path + "/" + name, std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    fs::create_directories(src.path + "/sub/inner");
    for (int version : {1, 4}) {
        ArchiveWriterOptions options;
        options.version = version;
        std::string error;
        std::string arc = out.path + "/names.arc";
        ASSERT_EQ(PackFolderToArchive(src.path, arc, options, &error), 0) << error;
        ArchiveRecord record = {};
        // These packs set no keyText, and the archive is opened here with a null key.
        ASSERT_EQ(OpenArchiveOnDisk(&record, arc.c_str(), nullptr), 0);
        std::vector<ArchiveListedFile> listed;
        ASSERT_EQ(ListArchive(&record, true, &listed), 0);
        std::map<std::string, std::vector<uint8_t>> got;
        std::map<std::string, bool> dirs;
        for (auto& item : listed) {
            if (item.isDirectory) dirs[item.path] = true;
            else got[item.path] = item.bytes;
        }
        EXPECT_EQ(got.size(), 3u);
        EXPECT_EQ(got["\x94\x5C\x97\xCD.bin"], (std::vector<uint8_t>{1, 2, 3})) << version;
        EXPECT_EQ(got["\x95\x5C/\x83\x5C.txt"], (std::vector<uint8_t>{4})) << version;
        EXPECT_EQ(got["\x82\xB7" "a.txt"], (std::vector<uint8_t>{5, 6})) << version;
        // The map's operator[] yields false for a path that was never listed, so each folder must
        // really appear.
        EXPECT_TRUE(dirs["sub"] && dirs["sub/inner"] && dirs["\x95\x5C"]) << version;
        // The reader finds them by their UTF-8 paths, upper-cased as a full path is.
        char inner[256];
        for (const std::string& name : {nou, hyou + "\\" + so, su}) {
            std::string upper = name;
            // Only ASCII letters are raised. UTF-8 bytes are at or above 0x80 and fall outside
            // 'a'..'z', so they pass through unchanged.
            for (char& c : upper) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
            ASSERT_EQ(ConvertPathForArchive(&record, upper.c_str(), inner, sizeof inner), 0);
            EXPECT_NE(FindArchiveFile(&record, inner), nullptr) << name;
        }
        // Entering the empty folder succeeds only if it was packed as a directory.
        EXPECT_EQ(ChangeArchiveDir(&record, "SUB\\INNER", 0, nullptr), 0);
        CloseArchiveRecord(&record);
    }
    // A name code page 932 cannot hold is refused, and the error names it.
    std::ofstream(src.path + "/\xEA\xB0\x80.txt") << "x";
    // The unholdable name is created after the loop, so the packs above never saw it.
    std::string error;
    EXPECT_EQ(PackFolderToArchive(src.path, out.path + "/bad.arc", ArchiveWriterOptions(), &error), -1);
    EXPECT_NE(error.find("\xEA\xB0\x80.txt"), std::string::npos) << error;
    EXPECT_NE(error.find("932"), std::string::npos) << error;
}

// The names are handed in already encoded, so the writer itself must see 0x5C as a trail byte. The
// pair "\x83\x5C" followed by "/x" still splits only at the slash, which leaves exactly two root
// entries.
TEST(PackFolder, TrailBackslashIsNoSeparator) {
    // Given code-page-932 names directly: 能力.bin stays one name in the root.
    std::vector<uint8_t> plain;
    ArchiveLayout l;
    ASSERT_EQ(BuildArchiveImage({{"\x94\x5C\x97\xCD.bin", {1}, 0}, {"\x83\x5C/x", {2}, 0}}, ArchiveWriterOptions(),
                                &plain, &l), 0);
    auto names = RootNames(plain, l);
    EXPECT_EQ(names.size(), 2u);
    EXPECT_EQ(names.count("\x94\x5C\x97\xCD.bin"), 1u);
    EXPECT_EQ(names.count("\x83\x5C"), 1u);  // a folder holding x
}

}  // namespace
