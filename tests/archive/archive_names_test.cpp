// Names and directories inside an archive: prepared names, matching in mixed
// case and with code-page-932 characters whose second byte is '\' or a letter,
// moving and reporting the current directory, finding files by their inner
// path, and damaged records met on the way.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "archive/archive_bytes.h"
#include "archive/archive_inner_path.h"
#include "archive/archive_names.h"
#include "archive_fixture.h"
#include "kit/kit_files.h"

namespace {

// CP932 names whose second bytes are '\' (能, 表, ソ) or a letter (ア is 0x83 0x41).
const std::string Nou = "\x94\x5C";
const std::string Hyou = "\x95\x5C";
const std::string So = "\x83\x5C";
const std::string A = "\x83\x41";

std::vector<ArchiveInputFile> TreeFiles() {
    return {
        {"Image/Balls.png", {1, 2, 3}, 0},
        {"Image/sub/deep.txt", {4}, 0},
        {"Image/sub/x/", {}, 0},
        {"MISSING", {5}, 0},            // a file named like a folder in other paths
        {"Data/Image/title.png", {6}, 0},
        {Nou + "\x97\xCD.bin", {7}, 0},  // 能力.bin
        {Hyou + "/" + So + ".txt", {8}, 0},
        {A + "a.txt", {9}, 0},
        {"empty/", {}, 0},
    };
}

struct OpenImage {
    std::vector<uint8_t> image;
    ArchiveLayout layout;
    ArchiveRecord record = {};
    ~OpenImage() { CloseArchiveRecord(&record); }
};

// Builds the archive, lets damage change its plain bytes, and opens it in memory.
void Open(OpenImage* out, const std::vector<ArchiveInputFile>& files,
          const std::function<void(std::vector<uint8_t>&, const ArchiveLayout&)>& damage = nullptr,
          const ArchiveWriterOptions& options = ArchiveWriterOptions()) {
    ASSERT_EQ(BuildArchiveImage(files, options, &out->image, &out->layout), 0);
    if (damage) damage(out->image, out->layout);
    ScrambleArchiveImage(&out->image, options);
    ASSERT_EQ(OpenArchiveInMemory(&out->record, out->image.data(), static_cast<int64_t>(out->image.size()),
                                  nullptr), 0);
}

std::string Dir(ArchiveRecord* r) {
    char buffer[256];
    int result = GetArchiveDir(r, buffer, sizeof buffer);
    return result == 0 ? std::string(buffer) : "error " + std::to_string(result);
}

// The first byte of a file's stored data, to tell records apart.
int FirstByte(ArchiveRecord* r, const char* inner) {
    const uint8_t* found = FindArchiveFile(r, inner);
    if (!found) return -1;
    ArchiveFileRecord record;
    DecodeArchiveFileRecord(found, r->header.version, &record);
    return r->image[r->header.dataAreaOffset + record.dataOffset];
}

TEST(PreparedName, FormOfANameEntry) {
    PreparedArchiveName n;
    int length = -1;
    ASSERT_EQ(PrepareArchiveName(1, &n, "balls.png\\rest", &length), 0);
    EXPECT_EQ(length, 9);
    EXPECT_EQ(n.wordCount, 3);
    EXPECT_EQ(n.checksum, 641);
    EXPECT_EQ(std::memcmp(n.upperName, "BALLS.PNG\0\0\0", 12), 0);
    ASSERT_EQ(PrepareArchiveName(1, &n, "abcd", nullptr), 0);
    EXPECT_EQ(n.wordCount, 2);
    EXPECT_EQ(std::memcmp(n.upperName, "ABCD\0\0\0\0", 8), 0);
    ASSERT_EQ(PrepareArchiveName(1, &n, "/x", &length), 0);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(n.wordCount, 1);
    EXPECT_EQ(n.checksum, 0);
    EXPECT_EQ(std::memcmp(n.upperName, "\0\0\0\0", 4), 0);

    // Index 1: the pairs 0x83 0x5C and 0x82 0x61 stay whole and unchanged.
    ASSERT_EQ(PrepareArchiveName(1, &n, "\x83\x5C" "a\x82\x61/b", &length), 0);
    EXPECT_EQ(length, 5);
    EXPECT_EQ(std::memcmp(n.upperName, "\x83\x5C" "A\x82\x61\0\0\0", 8), 0);
    EXPECT_EQ(n.checksum, 0x83 + 0x5C + 'A' + 0x82 + 0x61);
    // Index 0 reads code page 932's lead bytes too; 2, 3 and 4 take every byte from 0x80.
    for (int index : {0, 2, 3, 4}) {
        ASSERT_EQ(PrepareArchiveName(index, &n, "\x83" "a", &length), 0);
        EXPECT_EQ(n.upperName[1], 'a') << index;
    }
    ASSERT_EQ(PrepareArchiveName(1, &n, "\xE9" "a", &length), 0);
    EXPECT_EQ(n.upperName[1], 'a');  // 0xE9 leads in code page 932 as well
    ASSERT_EQ(PrepareArchiveName(1, &n, "\xA0" "a", &length), 0);
    EXPECT_EQ(n.upperName[1], 'A');  // 0xA0 does not
    ASSERT_EQ(PrepareArchiveName(2, &n, "\xA0" "a", &length), 0);
    EXPECT_EQ(n.upperName[1], 'a');
    // A lone lead byte at the end stands alone.
    ASSERT_EQ(PrepareArchiveName(1, &n, "x\x83", &length), 0);
    EXPECT_EQ(length, 2);
    EXPECT_EQ(std::memcmp(n.upperName, "X\x83\0\0", 4), 0);

    // 1023 bytes fit; 1024 cannot be a name.
    std::string longest(1023, 'q');
    ASSERT_EQ(PrepareArchiveName(1, &n, longest.c_str(), &length), 0);
    EXPECT_EQ(n.wordCount, 256);
    EXPECT_EQ(n.upperName[1022], 'Q');
    EXPECT_EQ(n.upperName[1023], 0);
    EXPECT_EQ(PrepareArchiveName(1, &n, (longest + "q").c_str(), &length), -1);
    EXPECT_EQ(length, 1024);
    // A pair that would end on byte 1024.
    EXPECT_EQ(PrepareArchiveName(1, &n, (std::string(1022, 'q') + "\x83\x5C").c_str(), &length), -1);
}

TEST(ArchiveNames, FilesFoundInAnyCaseAndWithDoubleByteNames) {
    OpenImage a;
    Open(&a, TreeFiles());
    ArchiveRecord* r = &a.record;
    EXPECT_EQ(FirstByte(r, "IMAGE\\BALLS.PNG"), 1);
    EXPECT_EQ(FirstByte(r, "image/balls.png"), 1);
    EXPECT_EQ(FirstByte(r, "Image\\sub\\DEEP.TXT"), 4);
    EXPECT_EQ(FirstByte(r, "data\\image\\title.png"), 6);
    EXPECT_EQ(FirstByte(r, (Nou + "\x97\xCD.BIN").c_str()), 7);
    EXPECT_EQ(FirstByte(r, (Hyou + "\\" + So + ".TXT").c_str()), 8);
    EXPECT_EQ(FirstByte(r, (A + "A.TXT").c_str()), 9);
    // The pair's letter keeps its case: 0x83 0x61 is another character.
    EXPECT_EQ(FirstByte(r, "\x83\x61" "a.txt"), -1);
    EXPECT_EQ(r->currentDir, r->dirTable);
}

TEST(ArchiveNames, FindArchiveFileEdges) {
    OpenImage a;
    Open(&a, TreeFiles());
    ArchiveRecord* r = &a.record;
    EXPECT_EQ(FindArchiveFile(r, "IMAGE"), nullptr);        // a directory
    EXPECT_EQ(FindArchiveFile(r, "IMAGE\\"), nullptr);
    EXPECT_EQ(FindArchiveFile(r, "IMAGE\\SUB"), nullptr);
    EXPECT_EQ(FindArchiveFile(r, "IMAGE\\SUB\\X\\"), nullptr);
    EXPECT_EQ(FindArchiveFile(r, "MISSING\\BALLS.PNG"), nullptr);  // MISSING is a file
    EXPECT_EQ(FirstByte(r, "IMAGE\\BALLS.PNG\\"), 1);           // a final separator is ignored
    EXPECT_EQ(FirstByte(r, "\\IMAGE\\BALLS.PNG"), 1);
    EXPECT_EQ(FirstByte(r, "IMAGE\\\\IMAGE\\BALLS.PNG"), 1);    // '\\' returns to the root
    EXPECT_EQ(FindArchiveFile(r, "IMAGE\\\\"), nullptr);
    EXPECT_EQ(FindArchiveFile(r, "IMAGE\\.\\BALLS.PNG"), nullptr);  // "." is a plain name
    EXPECT_EQ(FindArchiveFile(r, ""), nullptr);
    EXPECT_EQ(FindArchiveFile(r, (std::string(2000, 'a') + "\\x").c_str()), nullptr);
    // Relative to the current directory, which it leaves where it was.
    ASSERT_EQ(ChangeArchiveDir(r, "image", 0, nullptr), 0);
    const uint8_t* image = r->currentDir;
    EXPECT_EQ(FirstByte(r, "balls.png"), 1);
    EXPECT_EQ(FirstByte(r, "SUB\\deep.txt"), 4);
    EXPECT_EQ(FindArchiveFile(r, "MISSING\\X"), nullptr);
    EXPECT_EQ(r->currentDir, image);
}

// A file beside a folder of the same name: a path without a separator names
// the file, and the walk enters the folder whichever of the two comes first
// in the table. 能 and 表 end in 0x5C, which is no separator in the archive's
// code page, whatever the kit's own character set.
TEST(ArchiveNames, FileBesideAFolderOfTheSameName) {
    const std::string hyouji = Hyou + "\x8E\xA6.txt";  // 表示.txt
    ArchiveWriterOptions options;
    options.fileBesideFolder = true;
    OpenImage a;
    Open(&a,
         {
             {Nou, {1}, 0},                 // the file first,
             {Nou + "/in.txt", {2}, 0},     // then the folder
             {hyouji + "/in.txt", {3}, 0},  // the folder first,
             {hyouji, {4}, 0},              // then the file
             {"x", {5}, 0},
             {"x/in.txt", {6}, 0},
         },
         nullptr, options);
    ArchiveRecord* r = &a.record;
    ASSERT_EQ(KitCharSetIndex, KitCharSetNone);
    EXPECT_EQ(FirstByte(r, Nou.c_str()), 1);
    EXPECT_EQ(FirstByte(r, (Nou + "\\in.txt").c_str()), 2);
    EXPECT_EQ(FirstByte(r, (hyouji + "\\IN.TXT").c_str()), 3);
    EXPECT_EQ(FirstByte(r, hyouji.c_str()), 4);
    EXPECT_EQ(FirstByte(r, "X"), 5);
    EXPECT_EQ(FirstByte(r, "x/in.txt"), 6);
    // With a separator the last name is a folder's.
    EXPECT_EQ(FindArchiveFile(r, ("\\" + Nou).c_str()), nullptr);
    EXPECT_EQ(FindArchiveFile(r, (hyouji + "\\").c_str()), nullptr);
    EXPECT_EQ(FindArchiveFile(r, "\\x"), nullptr);
    // The folders themselves.
    const std::pair<std::string, int> folders[] = {{Nou, 2}, {hyouji, 3}, {"x", 6}};
    for (const auto& [folder, inside] : folders) {
        SCOPED_TRACE(folder);
        ASSERT_EQ(ChangeArchiveDir(r, folder.c_str(), 0, nullptr), 0);
        EXPECT_EQ(Dir(r), "\\" + folder);
        EXPECT_EQ(FirstByte(r, "in.txt"), inside);
        ASSERT_EQ(ChangeArchiveDir(r, "..", 0, nullptr), 0);
    }
    EXPECT_EQ(r->currentDir, r->dirTable);
}

TEST(ArchiveNames, ChangeArchiveDirForms) {
    OpenImage a;
    Open(&a, TreeFiles());
    ArchiveRecord* r = &a.record;
    const uint8_t* root = r->dirTable;
    EXPECT_EQ(ChangeArchiveDir(r, "..", 0, nullptr), -1);  // at the root
    EXPECT_EQ(r->currentDir, root);
    EXPECT_EQ(ChangeArchiveDir(r, ".", 0, nullptr), 0);
    EXPECT_EQ(ChangeArchiveDir(r, "image\\sub", 0, nullptr), 0);
    EXPECT_EQ(Dir(r), "\\Image\\sub");
    EXPECT_EQ(ChangeArchiveDir(r, "..", 0, nullptr), 0);
    EXPECT_EQ(Dir(r), "\\Image");
    EXPECT_EQ(ChangeArchiveDir(r, "/", 0, nullptr), 0);
    EXPECT_EQ(Dir(r), "");
    EXPECT_EQ(ChangeArchiveDir(r, "IMAGE\\..", 1, nullptr), -1);  // ".." is a plain name here
    EXPECT_EQ(Dir(r), "");
    EXPECT_EQ(ChangeArchiveDir(r, "image\\", 0, nullptr), 0);
    EXPECT_EQ(Dir(r), "\\Image");
    EXPECT_EQ(ChangeArchiveDir(r, "\\data\\image", 0, nullptr), 0);  // from the root
    EXPECT_EQ(Dir(r), "\\Data\\Image");
    EXPECT_EQ(ChangeArchiveDir(r, "/image\\\\data", 0, nullptr), 0);  // '\\' back to the root
    EXPECT_EQ(Dir(r), "\\Data");
    ChangeArchiveDir(r, "\\", 0, nullptr);

    PreparedArchiveName failed;
    EXPECT_EQ(ChangeArchiveDir(r, "IMAGE\\MISSING\\B", 0, &failed), -1);
    EXPECT_EQ(Dir(r), "\\Image");  // left where the walk stopped
    EXPECT_EQ(std::memcmp(failed.upperName, "MISSING", 8), 0);
    ChangeArchiveDir(r, "\\", 0, nullptr);
    EXPECT_EQ(SetArchiveDir(r, "IMAGE\\MISSING\\B"), -1);  // restores
    EXPECT_EQ(Dir(r), "");
    EXPECT_EQ(ChangeArchiveDir(r, "MISSING", 0, &failed), -1);  // a file, not a folder
    EXPECT_EQ(failed.wordCount, 2);
    EXPECT_EQ(ChangeArchiveDir(r, "empty", 0, nullptr), 0);  // a packed empty folder
    EXPECT_EQ(FindArchiveFile(r, "x"), nullptr);
    EXPECT_EQ(SetArchiveDir(r, ("\\" + Hyou).c_str()), 0);
    EXPECT_EQ(Dir(r), "\\" + Hyou);
}

TEST(ArchiveNames, GetArchiveDirSizes) {
    OpenImage a;
    Open(&a, TreeFiles());
    ArchiveRecord* r = &a.record;
    char buffer[32];
    EXPECT_EQ(GetArchiveDir(r, buffer, 0), 1);  // the root: "" needs 1 byte
    ASSERT_EQ(ChangeArchiveDir(r, "data\\image", 0, nullptr), 0);
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(GetArchiveDir(r, buffer, 11), 12);  // "\Data\Image" is 11 bytes
    EXPECT_EQ(buffer[0], '#');
    EXPECT_EQ(GetArchiveDir(r, buffer, 12), 0);
    EXPECT_STREQ(buffer, "\\Data\\Image");
}

TEST(ArchiveNames, DirectoryPathOf255BytesAtMost) {
    // 127 levels of "\d" make 254 bytes; the 128th level does not fit.
    std::string deep;
    for (int i = 0; i < 128; i++) deep += "d/";
    OpenImage a;
    Open(&a, {{deep, {}, 0}});
    ArchiveRecord* r = &a.record;
    for (int i = 0; i < 127; i++) ASSERT_EQ(ChangeArchiveDir(r, "d", 0, nullptr), 0);
    char buffer[512];
    EXPECT_EQ(GetArchiveDir(r, buffer, sizeof buffer), 0);
    EXPECT_EQ(std::strlen(buffer), 254u);
    ASSERT_EQ(ChangeArchiveDir(r, "d", 0, nullptr), 0);
    EXPECT_EQ(GetArchiveDir(r, buffer, sizeof buffer), -1);
    EXPECT_EQ(GetArchiveDir(r, buffer, 0), -1);
}

// Where records of TreeFiles() lie in the plain image (the writer's layout is
// the same for the same files).
struct Places {
    size_t ballsRecord;  // file record of IMAGE\BALLS.PNG
    size_t imageRecord;  // file record naming IMAGE
    size_t imageDir;     // directory record of IMAGE
    size_t subDir;       // directory record of IMAGE\SUB
    size_t rootDir;
};

Places Find() {
    OpenImage a;
    Open(&a, TreeFiles());
    ArchiveRecord* r = &a.record;
    Places p;
    size_t base = a.layout.tablesOffset;
    p.ballsRecord = base + (FindArchiveFile(r, "IMAGE\\BALLS.PNG") - r->tables);
    p.rootDir = base + (r->currentDir - r->tables);
    ChangeArchiveDir(r, "IMAGE", 0, nullptr);
    p.imageDir = base + (r->currentDir - r->tables);
    p.imageRecord = base + a.layout.fileTableOffset + LoadU32(r->currentDir);
    ChangeArchiveDir(r, "SUB", 0, nullptr);
    p.subDir = base + (r->currentDir - r->tables);
    return p;
}

TEST(ArchiveNames, DamagedRecordsFailWhereTheyAreUsed) {
    const Places p = Find();
    auto put = [](size_t at, uint32_t value) {
        return [at, value](std::vector<uint8_t>& image, const ArchiveLayout&) { StoreU32(image.data() + at, value); };
    };
    {   // A name offset beyond the tables block: that record matches nothing.
        OpenImage a;
        Open(&a, TreeFiles(), put(p.ballsRecord, 0xFFFFFFF0u));
        EXPECT_EQ(FindArchiveFile(&a.record, "IMAGE\\BALLS.PNG"), nullptr);
        EXPECT_EQ(FirstByte(&a.record, "IMAGE\\SUB\\DEEP.TXT"), 4);
    }
    {   // A name whose word count runs past the block.
        OpenImage a;
        Open(&a, TreeFiles(), [&](std::vector<uint8_t>& image, const ArchiveLayout& l) {
            uint32_t nameOffset = LoadU32(image.data() + p.ballsRecord);
            StoreU16(image.data() + l.tablesOffset + nameOffset, 0xFFFF);
        });
        EXPECT_EQ(FindArchiveFile(&a.record, "IMAGE\\BALLS.PNG"), nullptr);
    }
    {   // Entries of a directory beyond the file table: the directory is unusable.
        OpenImage a;
        Open(&a, TreeFiles(), put(p.imageDir + 8, 0x40000000u));
        EXPECT_EQ(FindArchiveFile(&a.record, "IMAGE\\BALLS.PNG"), nullptr);
        EXPECT_EQ(ChangeArchiveDir(&a.record, "IMAGE\\SUB", 1, nullptr), -1);
        EXPECT_EQ(FirstByte(&a.record, "DATA\\IMAGE\\TITLE.PNG"), 6);
    }
    {   // A subdirectory leading outside the directory table does not exist.
        OpenImage a;
        Open(&a, TreeFiles(), put(p.imageRecord + 32, 0x7FFFFFF8u));
        EXPECT_EQ(ChangeArchiveDir(&a.record, "IMAGE", 1, nullptr), -1);
        EXPECT_EQ(FindArchiveFile(&a.record, "IMAGE\\BALLS.PNG"), nullptr);
    }
    {   // A parent outside the table: ".." fails and so does the path upwards.
        OpenImage a;
        Open(&a, TreeFiles(), put(p.subDir + 4, 0xFFFFFFF0u));
        ASSERT_EQ(ChangeArchiveDir(&a.record, "IMAGE\\SUB", 1, nullptr), 0);
        EXPECT_EQ(ChangeArchiveDir(&a.record, "..", 1, nullptr), -1);
        EXPECT_EQ(Dir(&a.record), "error -1");
    }
    {   // A self record outside the file table.
        OpenImage a;
        Open(&a, TreeFiles(), put(p.imageDir, 0x7FFFFFF0u));
        ASSERT_EQ(ChangeArchiveDir(&a.record, "IMAGE", 1, nullptr), 0);
        EXPECT_EQ(Dir(&a.record), "error -1");
    }
    {   // Parent loops: a directory its own parent, and one whose parent is the
        // root's "none" without being the root. The walk upwards ends.
        for (uint32_t parent : {static_cast<uint32_t>(p.subDir - p.rootDir), 0xFFFFFFFFu}) {
            OpenImage a;
            Open(&a, TreeFiles(), put(p.subDir + 4, parent));
            ASSERT_EQ(ChangeArchiveDir(&a.record, "IMAGE\\SUB", 1, nullptr), 0);
            EXPECT_EQ(Dir(&a.record), "error -1");
        }
    }
    {   // A root claiming 0xFFFFFFFF entries has none that can be read, at once.
        OpenImage a;
        Open(&a, TreeFiles(), put(p.rootDir + 8, 0xFFFFFFFFu));
        EXPECT_EQ(FindArchiveFile(&a.record, "MISSING"), nullptr);
        EXPECT_EQ(ChangeArchiveDir(&a.record, "IMAGE", 1, nullptr), -1);
    }
    {   // A subdirectory record leading back to the root: lookups stay bounded.
        OpenImage a;
        Open(&a, TreeFiles(), put(p.imageRecord + 32, 0));
        EXPECT_EQ(FirstByte(&a.record, "IMAGE\\IMAGE\\IMAGE\\BALLS.PNG"), -1);
        EXPECT_EQ(FirstByte(&a.record, "IMAGE\\IMAGE\\MISSING"), 5);
    }
}

TEST(ArchiveNames, Utf8PathsConvertToTheArchiveCodePage) {
    // A UTF-8 name packed by our writer from a folder is stored in code page
    // 932, and the UTF-8 path finds it once converted.
    OpenImage a;
    Open(&a, TreeFiles());
    char converted[256];
    ASSERT_EQ(ConvertPathForArchive(&a.record, "\xE8\x83\xBD\xE5\x8A\x9B.BIN", converted, sizeof converted), 0);
    EXPECT_EQ(std::string(converted), Nou + "\x97\xCD.BIN");
    EXPECT_EQ(FirstByte(&a.record, converted), 7);
    ASSERT_EQ(ConvertPathForArchive(&a.record, "\xE8\xA1\xA8\\\xE3\x82\xBD.TXT", converted, sizeof converted), 0);
    EXPECT_EQ(FirstByte(&a.record, converted), 8);
    EXPECT_EQ(ConvertPathForArchive(&a.record, "plain\\ascii.txt", converted, sizeof converted), 0);
    EXPECT_STREQ(converted, "plain\\ascii.txt");
    // No form in code page 932 (a Hangul syllable), invalid UTF-8, too long.
    EXPECT_EQ(ConvertPathForArchive(&a.record, "\xEA\xB0\x80", converted, sizeof converted), -1);
    EXPECT_EQ(ConvertPathForArchive(&a.record, "\xE8\x83", converted, sizeof converted), -1);
    EXPECT_EQ(ConvertPathForArchive(&a.record, "\xE8\x83\xBD\xE8\x83\xBD", converted, 4), -1);
    // The Hangul syllable has a form in code page 949.
    OpenImage k;
    ArchiveWriterOptions korean;
    korean.codePage = 949;
    Open(&k, {{"\xB0\xA1.txt", {3}, 0}}, nullptr, korean);
    ASSERT_EQ(ConvertPathForArchive(&k.record, "\xEA\xB0\x80.TXT", converted, sizeof converted), 0);
    EXPECT_EQ(FirstByte(&k.record, converted), 3);
}

}  // namespace
