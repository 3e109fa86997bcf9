// A fixture for tests of the archive layer's shared state: the table of open
// archives and the lookup cache start and end empty, with no key text, and
// archive files are written into a fresh folder.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "archive/archive_paths.h"
#include "archive_fixture.h"

class ArchiveLayerTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        EnterArchiveLayerLock();
        EmptyArchiveTable();
        LeaveArchiveLayerLock();
        CachedPrefixLength = 0;
        SetArchiveKeyText(nullptr);
    }

    using Damage = std::function<void(std::vector<uint8_t>&, const ArchiveLayout&)>;

    // Writes an archive of the files (scrambled with the filler key) to name
    // in the folder, after damage has changed its plain bytes. Its path.
    std::string WriteArchive(const std::string& name, const std::vector<ArchiveInputFile>& files,
                             int version = 4, const Damage& damage = nullptr,
                             ArchiveWriterOptions options = ArchiveWriterOptions()) {
        options.version = version;
        std::vector<uint8_t> image;
        ArchiveLayout layout;
        EXPECT_EQ(BuildArchiveImage(files, options, &image, &layout), 0);
        if (damage) damage(image, layout);
        ScrambleArchiveImage(&image, options);
        EXPECT_EQ(WriteBytesToFile(dir.File(name), image), 0);
        return dir.File(name);
    }

    // The table entry of the archive at path, or null.
    static ArchiveTableEntry* EntryOf(const std::string& path) {
        char full[FullPathSize];
        if (MakeFullPath(path.c_str(), full) != 0) return nullptr;
        int index = FindOpenArchiveByPath(full);
        return index < 0 ? nullptr : OpenArchiveTable[index];
    }

    TempFolder dir;
};
