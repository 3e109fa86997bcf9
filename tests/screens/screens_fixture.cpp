/*
 * Helpers for the result-scene tests: they seal a ranking file through the store's own save, build
 * default rows, and type names by clicking the on-screen keyboard, switching pages first when
 * needed.
 */
#include "screens_fixture.h"

#include <cstring>

// Scans pages, then rows, then columns, so the first matching key wins; a code on no key fails the
// test without clicking.
void ScreensFixture::TypeCode(int code) {
    for (int page = 0; page < KeyboardPageCount; page++) {
        for (int row = 0; row < KeyboardRows; row++) {
            for (int column = 0; column < KeyboardColumns; column++) {
                if (KeyboardLayout[page][row][column] != code) continue;
                if (KeyboardPage != page) Click(580, SideY(page));
                Click(KeyX(column), KeyY(row));
                return;
            }
        }
    }
    ADD_FAILURE() << "no key for code " << code;
}

void WriteRankingRows(const RankingTable& rows) {
    std::memcpy(&RankingData, &rows, sizeof RankingData);
    ASSERT_TRUE(SaveRanking());
}

RankingTable RowsWithScores(const std::vector<int>& scores) {
    RankingTable rows;
    std::memset(&rows, 0, sizeof rows);
    for (int i = 0; i < RankingRowCount; i++) {
        // Scores past the given list keep the default descent 1000 - 100 * i, so row 0 gets 1000
        // and row 9 gets 100.
        rows.entries[i].score = i < static_cast<int>(scores.size()) ? scores[i] : 1000 - 100 * i;
        std::memset(rows.entries[i].name, RankingEmptyNameCode, RankingNameLength);
        std::memset(rows.entries[i].name, 62 + i, 4);
    }
    return rows;
}
