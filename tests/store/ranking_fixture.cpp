/*
 * Builds the expected values that the ranking store tests compare against, using the reference
 * format in ranking_image. The default file is made by sealing and enciphering the default rows,
 * and the sealed default table is read back out of that same file. The remaining helpers inspect
 * the in-memory file set and the captured message boxes. Texts and names line up by index with
 * ExpectedMessage, so an enum value indexes names directly.
 */
#include "ranking_fixture.h"

#include "common/sjis.h"
#include "kit/kit.h"

Bytes DefaultFile() { return MakeRankingFile(DefaultRankingRows(), BuildRankingKey()); }

RankingTable DefaultTableSealed() { return ReadRankingFile(DefaultFile(), BuildRankingKey()); }

RankingTable SampleRows() {
    RankingTable t = DefaultRankingRows();
    for (int i = 0; i < 10; i++) {
        RankingEntry& e = t.entries[i];
        // Scores fall by 37 per row, 5000 down to 4667, so the rows stay in strictly descending
        // order.
        e.score = 5000 - 37 * i;
        e.year = 2026;
        e.month = static_cast<uint8_t>(1 + i);
        e.day = static_cast<uint8_t>(10 + i);
        e.hour = static_cast<uint8_t>(i);
        e.minute = static_cast<uint8_t>(30 + i);
        e.second = static_cast<uint8_t>(59 - i);
        // Row i keeps codes only in positions 0..i and 255 after them: row 2 gets 40, 41, 42, then
        // twelve 255s.
        for (int k = 0; k < 15; k++) e.name[k] = k <= i ? static_cast<uint8_t>(20 * i + k) : 255;
    }
    return t;
}

void ExpectMessages(const std::vector<ExpectedMessage>& expected) {
    const std::string texts[] = {
        Cp932("ランキングデータが壊れています。"),
        Cp932("ランキングデータの読み込みエラーです。"),
        Cp932("ランキングデータの書き込みに失敗しました。"),
    };
    const char* names[] = {"damaged", "read failed", "write failed"};
    std::string want, got;
    for (ExpectedMessage m : expected) want += std::string(names[m]) + " ";
    for (const CapturedMessage& c : memfs::Messages) {
        int which = -1;
        for (int k = 0; k < 3; k++) {
            if (c.text == texts[k]) which = k;
        }
        // An unmatched text is still recorded, so a wrong message makes the final comparison fail
        // visibly.
        got += which < 0 ? std::string("(unknown text) ") : std::string(names[which]) + " ";
        EXPECT_EQ(Cp932("エラー"), c.caption);
        EXPECT_EQ(0x30u, c.flags);  // MB_OK | MB_ICONEXCLAMATION
        EXPECT_EQ(QueryMainWindowHandle(), c.owner);
    }
    // Comparing the joined names checks count and order together, and a failure prints the call
    // log.
    EXPECT_EQ(want, got) << memfs::CallLog();
}

bool HasFile(const char* name) { return memfs::Files.count(name) != 0; }

const Bytes& FileOf(const char* name) {
    // A missing file yields an empty buffer that lives for the whole run, so the returned
    // reference never dangles.
    static const Bytes none;
    auto it = memfs::Files.find(name);
    return it == memfs::Files.end() ? none : it->second;
}
