/*
 * Builds an archive image from named inputs and writes it out. BuildArchiveImage turns the names
 * into a folder tree, orders the folders breadth first, lays out the file data (packed where
 * smaller), then writes a name table, a file table with the root's record first and a directory
 * table, placed after the header and the data. ScrambleArchiveImage then applies the archive key
 * to the whole image; WriteArchiveImage chains the two, and PackFolderToArchive feeds it a folder
 * read from disk.
 */
#include "lib/archive_writer.h"

#include <iconv.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>

#include "archive/archive_bytes.h"
#include "archive/archive_format.h"
#include "archive/archive_key.h"
#include "archive/block_compression.h"

namespace {

struct DirNode {
    std::vector<std::string> subdirNames;  // sorted with files below
    std::map<std::string, int> subdirs;    // name -> DirNode index
    std::map<std::string, int> files;      // name -> input index
    // Holds the file-table byte offset of the record naming this folder; the root's stays 0, where
    // its own record is written first.
    uint32_t selfRecord = 0;               // index of the record naming it
    int parent = -1;
    size_t firstInput = 0;                 // the input that first named it
};

// For character sets 2 to 4 any byte from 0x80 starts a pair; otherwise only 0x81–0x9F and
// 0xE0–0xFC do.
bool IsLeadByte(uint8_t b, int charSetIndex) {
    if (charSetIndex >= 2 && charSetIndex <= 4) return b >= 0x80;
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

std::string UpperName(const std::string& name, int charSetIndex) {
    std::string upper = name;
    for (size_t i = 0; i < upper.size(); i++) {
        uint8_t b = static_cast<uint8_t>(upper[i]);
        // Skipping the pair's second byte keeps a trailing byte in the a–z range unchanged, so
        // only single-byte a–z are raised.
        if (IsLeadByte(b, charSetIndex) && i + 1 < upper.size()) {
            i++;  // the pair stays as it is
        } else if (b >= 'a' && b <= 'z') {
            upper[i] = static_cast<char>(b - 'a' + 'A');
        }
    }
    return upper;
}

// A name entry is a 16-bit word count, a 16-bit byte sum of the upper-case name, the upper-case
// name padded to that many four-byte words, then the name as given with a terminating zero. For
// "abc": one word, sum 198 of "ABC", 12 bytes in all.
void AppendNameEntry(std::vector<uint8_t>* table, const std::string& name, int charSetIndex) {
    std::string upper = UpperName(name, charSetIndex);
    // Adding 4 before dividing leaves at least one zero after the upper-case name: 7 bytes take 2
    // words, 8 bytes take 3.
    uint32_t words = static_cast<uint32_t>((upper.size() + 4) / 4);
    uint32_t sum = 0;
    for (unsigned char c : upper) sum += c;
    size_t at = table->size();
    table->resize(at + 4 + 4 * words + name.size() + 1, 0);
    uint8_t* p = table->data() + at;
    StoreU16(p, static_cast<uint16_t>(words));
    StoreU16(p + 2, static_cast<uint16_t>(sum));
    std::memcpy(p + 4, upper.data(), upper.size());
    std::memcpy(p + 4 + 4 * words, name.data(), name.size());
}

// Splits at '/' and '\\' outside double-byte characters: the second byte of
// a code-page-932 character such as 0x94 0x5C is no separator.
std::vector<std::string> SplitName(const std::string& name, int charSetIndex) {
    std::vector<std::string> parts;
    std::string part;
    for (size_t i = 0; i < name.size(); i++) {
        char c = name[i];
        if (IsLeadByte(static_cast<uint8_t>(c), charSetIndex) && i + 1 < name.size()) {
            part += c;
            part += name[++i];
        } else if (c == '/' || c == '\\') {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    // The last part is kept even when empty, so "a/b/" yields a, b and an empty part, which marks
    // a folder name.
    parts.push_back(part);
    return parts;
}

// The archive's names are in its code page; names on this system are UTF-8.
bool ConvertName(const std::string& utf8, uint32_t codePage, std::string* out) {
    // ASCII names skip iconv, so they work even where there is no converter for the code page.
    bool ascii = std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<uint8_t>(c) < 0x80; });
    if (ascii) {
        *out = utf8;
        return true;
    }
    std::string target = "CP" + std::to_string(codePage);
    iconv_t cd = iconv_open(target.c_str(), "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::vector<char> buffer(utf8.size() * 4 + 8);
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char* o = buffer.data();
    size_t outLeft = buffer.size();
    size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    // A character with no form in the code page, or a cut-off sequence, fails the conversion.
    if (r == static_cast<size_t>(-1) || inLeft != 0) return false;
    out->assign(buffer.data(), static_cast<size_t>(o - buffer.data()));
    return true;
}

struct Entry {
    std::string name;
    int dir;       // a subdirectory's DirNode index, or -1
    int file;      // an input index, or -1
    size_t order;  // the input that first named it: orders a file and a folder of one name
};

}  // namespace

int BuildArchiveImage(const std::vector<ArchiveInputFile>& files, const ArchiveWriterOptions& options,
                      std::vector<uint8_t>* image, ArchiveLayout* layout) {
    if (options.version < 0 || options.version > 4) return -1;
    const uint16_t version = static_cast<uint16_t>(options.version);
    // Only version 4 names a code page; earlier versions use set 0, so their lead bytes follow the
    // 0x81–0x9F and 0xE0–0xFC ranges.
    const int charSetIndex = version == 4 ? ArchiveCharSetIndex(options.codePage) : 0;

    // The folder tree. Names that differ only in the case of a-z would meet in
    // a lookup, so they are refused like exact duplicates. A file and a folder
    // meet only where their name is looked up without its kind.
    constexpr int TakenByFile = 1, TakenByFolder = 2;
    std::vector<DirNode> dirs(1);
    // taken[d] records, per upper-cased name in folder d, whether a file, a folder or both use it.
    std::vector<std::map<std::string, int>> taken(1);  // upper-case name -> uses
    for (size_t f = 0; f < files.size(); f++) {
        std::vector<std::string> parts = SplitName(files[f].name, charSetIndex);
        // A name ending in a separator stands for a folder, possibly empty.
        bool folderOnly = parts.size() > 1 && parts.back().empty();
        if (folderOnly) parts.pop_back();
        int dir = 0;
        for (size_t k = 0; k < parts.size(); k++) {
            const std::string& part = parts[k];
            // Empty parts refuse names with a leading separator or two separators in a row; parts
            // over 1023 bytes are refused too.
            if (part.empty() || part.size() > 1023) return -1;
            std::string key = UpperName(part, charSetIndex);
            bool last = k + 1 == parts.size() && !folderOnly;
            auto seen = taken[dir].find(key);
            int uses = seen == taken[dir].end() ? 0 : seen->second;
            if (last) {
                if ((uses & TakenByFile) || ((uses & TakenByFolder) && !options.fileBesideFolder)) return -1;
                taken[dir][key] = uses | TakenByFile;
                dirs[dir].files[part] = static_cast<int>(f);
            } else {
                // Only an exact-case match reuses a folder: after "a/x", "a/y" joins folder a, but
                // "A/y" finds no subfolder and then fails on the taken name.
                auto sub = dirs[dir].subdirs.find(part);
                if (sub != dirs[dir].subdirs.end()) {
                    dir = sub->second;
                    continue;
                }
                if ((uses & TakenByFolder) || ((uses & TakenByFile) && !options.fileBesideFolder)) return -1;
                taken[dir][key] = uses | TakenByFolder;
                int index = static_cast<int>(dirs.size());
                dirs[dir].subdirs[part] = index;
                dirs.emplace_back();
                taken.emplace_back();
                dirs[index].parent = dir;
                dirs[index].firstInput = f;
                dir = index;
            }
        }
    }

    // Directories in breadth-first order; each one's entries stand together in
    // the file table, after record 0, which names the root.
    std::vector<int> order{0};
    std::vector<uint32_t> dirIndexOf(dirs.size(), 0);
    std::vector<std::vector<Entry>> entriesOf(dirs.size());
    // order grows as the loop runs: each folder's subfolders join the queue in sorted order, so q
    // is a folder's breadth-first index and its directory record slot.
    for (size_t q = 0; q < order.size(); q++) {
        int d = order[q];
        dirIndexOf[d] = static_cast<uint32_t>(q);
        std::vector<Entry>& entries = entriesOf[d];
        for (auto& [name, sub] : dirs[d].subdirs) entries.push_back({name, sub, -1, dirs[sub].firstInput});
        for (auto& [name, file] : dirs[d].files) entries.push_back({name, -1, file, static_cast<size_t>(file)});
        // Names sort byte-wise; equal names, a file and a folder allowed by fileBesideFolder, go
        // by the input that first named them.
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            return a.name != b.name ? a.name < b.name : a.order < b.order;
        });
        for (const Entry& e : entries) {
            if (e.dir >= 0) order.push_back(e.dir);
        }
    }

    const uint32_t recordSize = ArchiveFileRecordSize(version);
    const uint32_t headerSize = ArchiveHeaderSize(version);

    // File data, each file packed where that makes it smaller.
    std::vector<uint8_t> data;
    std::vector<uint32_t> dataOffset(files.size()), storedSize(files.size());
    std::vector<uint8_t> block;
    for (size_t f = 0; f < files.size(); f++) {
        const std::vector<uint8_t>& bytes = files[f].bytes;
        if (bytes.size() > 0x7FFFFFFFu) return -1;
        dataOffset[f] = static_cast<uint32_t>(data.size());
        storedSize[f] = ArchiveStoredPlain;
        uint32_t n = static_cast<uint32_t>(bytes.size());
        // Packing needs version 2 or above, the pack option and a non-empty file; otherwise the
        // bytes are stored plain.
        if (version >= 2 && options.pack && n > 0) {
            block.resize(CompressBlockBound(n));
            int size = CompressBlock(bytes.data(), n, block.data());
            // The packed block is kept only when strictly smaller, so a 100-byte file that packs
            // to 100 bytes stays plain.
            if (size > 0 && static_cast<uint32_t>(size) < n) {
                storedSize[f] = static_cast<uint32_t>(size);
                data.insert(data.end(), block.begin(), block.begin() + size);
                continue;
            }
        }
        data.insert(data.end(), bytes.begin(), bytes.end());
        // Plain data is checked against 2^31-1 bytes as it grows; the whole image is checked again
        // once the tables are sized.
        if (data.size() > 0x7FFFFFFFu) return -1;
    }

    // Tables: names, then file records, then directory records.
    std::vector<uint8_t> names;
    std::vector<uint8_t> fileTable;
    std::vector<uint8_t> dirTable(order.size() * ArchiveDirRecordSize);
    // Appends a name entry and an encoded record together, so record k names the k-th name entry;
    // returns the record's byte offset in the file table.
    auto addRecord = [&](const std::string& name, const ArchiveFileRecord& proto) {
        ArchiveFileRecord r = proto;
        r.nameOffset = static_cast<uint32_t>(names.size());
        AppendNameEntry(&names, name, charSetIndex);
        size_t at = fileTable.size();
        fileTable.resize(at + recordSize);
        EncodeArchiveFileRecord(&r, version, fileTable.data() + at);
        return static_cast<uint32_t>(at);
    };
    ArchiveFileRecord rootRecord = {};
    rootRecord.attributes = ArchiveAttributeDirectory;
    rootRecord.storedSize = ArchiveStoredPlain;
    // The root's nameless record comes first, at offset 0, which matches the root's default
    // selfRecord.
    addRecord("", rootRecord);
    for (int d : order) {
        const std::vector<Entry>& entries = entriesOf[d];
        ArchiveDirRecord dr;
        dr.selfOffset = dirs[d].selfRecord;
        // Directory links are byte offsets into the directory table, breadth-first index times
        // record size; the root has no parent.
        dr.parentOffset = dirs[d].parent < 0 ? ArchiveNoOffset
                                             : dirIndexOf[dirs[d].parent] * ArchiveDirRecordSize;
        dr.entryCount = static_cast<uint32_t>(entries.size());
        // A folder's entries are appended next, so they sit together from the current file-table
        // size; an empty folder takes the option's value instead.
        dr.firstEntryOffset = entries.empty() ? options.emptyDirFirstEntry
                                              : static_cast<uint32_t>(fileTable.size());
        for (const Entry& e : entries) {
            ArchiveFileRecord r = {};
            if (e.dir >= 0) {
                r.attributes = ArchiveAttributeDirectory;
                // A folder entry points at its folder's directory record, and its own offset
                // becomes that folder's selfRecord.
                r.dataOffset = dirIndexOf[e.dir] * ArchiveDirRecordSize;
                r.storedSize = ArchiveStoredPlain;
                dirs[e.dir].selfRecord = static_cast<uint32_t>(fileTable.size());
            } else {
                const ArchiveInputFile& in = files[e.file];
                r.attributes = 0x20;
                r.writeTime = in.writeTime;
                r.createTime = in.createTime != 0 ? in.createTime : in.writeTime;
                r.dataOffset = dataOffset[e.file];
                r.originalSize = static_cast<uint32_t>(in.bytes.size());
                r.storedSize = storedSize[e.file];
            }
            addRecord(e.name, r);
        }
        EncodeArchiveDirRecord(&dr, dirTable.data() + dirIndexOf[d] * ArchiveDirRecordSize);
    }
    // A subdirectory's selfOffset is known only once its parent's entries are
    // written: fill the directory records in a second pass.
    for (int d : order) {
        uint8_t* at = dirTable.data() + dirIndexOf[d] * ArchiveDirRecordSize;
        // The first four bytes of each directory record receive the self record offset.
        StoreU32(at, dirs[d].selfRecord);
    }

    uint64_t tablesSize = names.size() + fileTable.size() + dirTable.size();
    uint64_t total = headerSize + data.size() + tablesSize;
    // Header offsets are 32-bit, and the whole image must stay within 2^31-1 bytes.
    if (total > 0x7FFFFFFFu) return -1;

    ArchiveHeader h = {};
    h.magic[0] = ArchiveMagic0;
    h.magic[1] = ArchiveMagic1;
    h.version = version;
    h.tablesSize = static_cast<uint32_t>(tablesSize);
    h.dataAreaOffset = headerSize;
    // tablesOffset counts from the image start; the file and directory table offsets count from
    // the tables' start, where the names come first. With 96 bytes of names and 160 of file
    // records they are 96 and 256.
    h.tablesOffset = static_cast<uint32_t>(headerSize + data.size());
    h.fileTableOffset = static_cast<uint32_t>(names.size());
    h.dirTableOffset = static_cast<uint32_t>(names.size() + fileTable.size());
    h.codePage = version == 4 ? options.codePage : 0;

    // The image is zero-filled first, so bytes the encoders leave untouched are zero.
    image->assign(total, 0);
    EncodeArchiveHeader(&h, image->data());
    std::copy(data.begin(), data.end(), image->begin() + headerSize);
    uint8_t* tables = image->data() + h.tablesOffset;
    std::copy(names.begin(), names.end(), tables);
    std::copy(fileTable.begin(), fileTable.end(), tables + h.fileTableOffset);
    std::copy(dirTable.begin(), dirTable.end(), tables + h.dirTableOffset);

    if (layout) {
        layout->headerSize = headerSize;
        layout->dataAreaOffset = h.dataAreaOffset;
        layout->tablesOffset = h.tablesOffset;
        layout->tablesSize = h.tablesSize;
        layout->fileTableOffset = h.fileTableOffset;
        layout->dirTableOffset = h.dirTableOffset;
        layout->fileRecordSize = recordSize;
        // The record count includes the root's own record.
        layout->fileRecordCount = static_cast<uint32_t>(fileTable.size() / recordSize);
        layout->dirRecordCount = static_cast<uint32_t>(order.size());
    }
    return 0;
}

void ScrambleArchiveImage(std::vector<uint8_t>* image, const ArchiveWriterOptions& options) {
    uint8_t key[ArchiveKeySize];
    // The key comes from the fallback or from options.keyText, and is applied from position 0 over
    // the whole image, header and tables included.
    if (options.useFallbackKey) {
        FallbackArchiveKey(key);
    } else {
        DeriveArchiveKey(options.keyText, key);
    }
    ApplyArchiveKey(image->data(), image->size(), 0, key);
}

int WriteArchiveImage(const std::vector<ArchiveInputFile>& files, const ArchiveWriterOptions& options,
                      std::vector<uint8_t>* image, ArchiveLayout* layout) {
    // The image is scrambled only when the build succeeds.
    if (BuildArchiveImage(files, options, image, layout) != 0) return -1;
    ScrambleArchiveImage(image, options);
    return 0;
}

int WriteBytesToFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return -1;
    // An empty vector writes nothing and leaves an empty file.
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose is checked too, since buffered writes can fail only when the file is closed.
    ok = std::fclose(f) == 0 && ok;
    return ok ? 0 : -1;
}

int PackFolderToArchive(const std::string& folder, const std::string& outPath,
                        const ArchiveWriterOptions& options, std::string* error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        *error = "not a folder: " + folder;
        return -1;
    }
    // Versions 0 to 3 carry no code page: their names are read as code page 932.
    uint32_t codePage = options.version == 4 ? options.codePage : 932;
    std::vector<ArchiveInputFile> files;
    // Errors stop the walk through ec and are reported after the loop, so a partly listed folder
    // is never packed.
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        // generic_string gives '/' separators, which SplitName splits on.
        std::string name = fs::relative(it->path(), folder, ec).generic_string();
        ArchiveInputFile in;
        // Names are converted before the kind is known, so folder names must fit the code page
        // too.
        if (!ConvertName(name, codePage, &in.name)) {
            *error = "the name " + name + " has no form in code page " + std::to_string(codePage);
            return -1;
        }
        // A trailing '/' makes BuildArchiveImage take the name as a folder only.
        if (it->is_directory(ec)) {
            // Every folder is packed, so that an empty one stays in the archive.
            in.name += '/';
            files.push_back(std::move(in));
            continue;
        }
        // Entries that are neither folders nor regular files are left out.
        if (!it->is_regular_file(ec)) continue;
        FILE* f = std::fopen(it->path().c_str(), "rb");
        if (!f) {
            *error = "cannot read " + it->path().string();
            return -1;
        }
        uint8_t buffer[65536];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
            in.bytes.insert(in.bytes.end(), buffer, buffer + got);
        }
        std::fclose(f);
        struct stat info;
        // If stat fails, the input keeps its default write time.
        if (stat(it->path().c_str(), &info) == 0) {
            // FILETIME: 100 ns steps since 1601-01-01.
            in.writeTime = (static_cast<uint64_t>(info.st_mtime) + 11644473600ull) * 10000000ull;
        }
        // The iterator's order is unspecified, but names are sorted when the tables are built;
        // only a file and a folder of one name depend on it.
        files.push_back(std::move(in));
    }
    if (ec) {
        *error = "cannot list " + folder + ": " + ec.message();
        return -1;
    }
    std::vector<uint8_t> image;
    if (WriteArchiveImage(files, options, &image) != 0) {
        *error = "cannot pack " + folder + " (names clash, or the archive would reach 2 GiB)";
        return -1;
    }
    if (WriteBytesToFile(outPath, image) != 0) {
        *error = "cannot write " + outPath;
        return -1;
    }
    return 0;
}
