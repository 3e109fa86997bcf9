// The result scene's placement, name entry, hit boxes, fades and commit.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "common/game/button_shown.h"
#include "screens_fixture.h"

namespace {

using ResultScene = ScreensFixture;

const std::set<int> Pressed = {SoundButtonPress};
const std::set<int> Silent = {};

std::vector<uint8_t> Typed() { return std::vector<uint8_t>(NameCodes, NameCodes + NameLength); }

TEST_F(ResultScene, PlacementCountsTheRowsStrictlyAbove) {
    struct Case {
        const char* what;
        std::vector<int> scores;
        int score;
        int rank;
    };
    const Case cases[] = {
        {"above every row", {}, 5000, 0},
        {"equal to the top row", {}, 1000, 0},
        {"between two rows", {}, 850, 2},
        {"equal to a row goes above it", {}, 700, 3},
        {"equal to several rows goes above all", {900, 800, 800, 800, 800, 400, 300, 200, 100, 50}, 800, 1},
        {"equal to row 9, below row 8", {}, 100, 9},
        {"below all ten", {}, 99, ResultNotPlaced},
        {"zero below all ten", {}, 0, ResultNotPlaced},
        {"negative rows place zero", {-1, -2, -3, -4, -5, -6, -7, -8, -9, -10}, 0, 0},
    };
    for (const Case& c : cases) {
        WriteRankingRows(RowsWithScores(c.scores));
        ResultScore = c.score;
        InitResult();
        EXPECT_EQ(ResultRank, c.rank) << c.what;
    }
}

TEST_F(ResultScene, SetUpStartsAFreshNameFadingIn) {
    WriteRankingRows(RowsWithScores({}));
    ResultScore = 4000;
    InitResult();
    EXPECT_EQ(ResultFade.phase, 1);
    EXPECT_EQ(ResultFade.timer, 0);
    EXPECT_EQ(NameLength, 0);
    EXPECT_EQ(KeyboardPage, 0);
    EXPECT_EQ(CaretTimer, 1999);
    for (uint8_t code : NameCodes) EXPECT_EQ(code, NameEmptyCode);
    EXPECT_EQ(ResultDate.year, TestDate.year);
    EXPECT_EQ(ResultDate.second, TestDate.second);
}

// Every code typed through its page's key, fifteen at a time: each key sounds
// and adds its code; the sixteenth is silent and changes nothing.
TEST_F(ResultScene, TypingThroughAllFourPages) {
    for (int first = 0; first < NameCodeCount; first += NameMaxLength) {
        EnterResult(5000);
        std::vector<uint8_t> expected;
        for (int code = first; code < first + NameMaxLength && code < NameCodeCount; code++) {
            TypeCode(code);
            expected.push_back(static_cast<uint8_t>(code));
        }
        ASSERT_EQ(Typed(), expected);
        for (int i = NameLength; i < NameMaxLength; i++) EXPECT_EQ(NameCodes[i], NameEmptyCode);
    }
    EXPECT_EQ(NameLength, NameCodeCount % NameMaxLength);

    EnterResult(5000);
    for (int i = 0; i < NameMaxLength; i++) EXPECT_EQ(Click(KeyX(12), KeyY(0)), Pressed) << i;
    std::vector<uint8_t> full(NameMaxLength, 62);
    EXPECT_EQ(Click(KeyX(11), KeyY(0)), Silent) << "the sixteenth key";
    EXPECT_EQ(Typed(), full);
}

TEST_F(ResultScene, PageButtonsDeleteAndEmptyCells) {
    EnterResult(5000);
    EXPECT_EQ(Click(580, SideY(0)), Pressed) << "the current page again still sounds";
    EXPECT_EQ(KeyboardPage, 0);
    for (int page : {2, 3, 1, 0}) {
        EXPECT_EQ(Click(580, SideY(page)), Pressed);
        EXPECT_EQ(KeyboardPage, page);
    }
    EXPECT_EQ(Click(KeyX(3), KeyY(1)), Silent) << "an empty cell";
    EXPECT_EQ(Click(KeyX(5), KeyY(3)), Silent) << "an empty cell";
    EXPECT_EQ(NameLength, 0);
    EXPECT_EQ(Click(580, SideY(4)), Pressed) << "delete on an empty name";
    EXPECT_EQ(NameLength, 0);

    Click(KeyX(12), KeyY(0));  // あ
    Click(KeyX(11), KeyY(0));  // か
    EXPECT_EQ(Click(580, SideY(4)), Pressed);
    EXPECT_EQ(Typed(), std::vector<uint8_t>{62});
    EXPECT_EQ(NameCodes[1], NameEmptyCode);
    Click(KeyX(0), KeyY(4));  // the space
    EXPECT_EQ(Typed(), (std::vector<uint8_t>{62, 211}));
}

// The keys answer exactly their 40 x 40 cells, the side buttons x 540 to 620
// and rows of 40; x 535 to 539 and everything outside answer nothing.
TEST_F(ResultScene, HitBoxesOfKeysAndSideButtons) {
    struct Case {
        int x, y;
        int code;     // the code a key adds; -1 none
        int page;     // the page afterwards
        bool sound;
    };
    const Case cases[] = {
        {15, 225, 172, 0, true},     // key (0, 0), top-left pixel
        {54, 264, 172, 0, true},     // its bottom-right pixel
        {55, 225, 108, 0, true},     // the next column's first pixel
        {14, 245, -1, 0, false},     // left of the keys
        {534, 424, 66, 0, true},     // key (12, 4), bottom-right pixel
        {534, 425, -1, 0, false},    // below it, left of the confirm button
        {534, 224, -1, 0, false},    // above the keys
        {534, 465, -1, 0, false},    // below the keys
        {535, 245, -1, 0, false},    // between the keys and the side buttons
        {539, 305, -1, 0, false},
        {540, 305, -1, 2, true},     // side button 2, left edge
        {620, 344, -1, 2, true},     // one pixel right of its picture, last row
        {620, 345, -1, 3, true},     // side button 3's first row
        {621, 305, -1, 0, false},
        {580, 224, -1, 0, false},
        {580, 264, -1, 0, true},     // side button 0's last row
        {580, 265, -1, 1, true},
        {580, 465, -1, 0, false},    // below the confirm button
    };
    for (const Case& c : cases) {
        EnterResult(5000);
        std::set<int> effects = Click(c.x, c.y);
        SCOPED_TRACE(testing::Message() << "click at " << c.x << ", " << c.y);
        EXPECT_EQ(effects, c.sound ? Pressed : Silent);
        EXPECT_EQ(KeyboardPage, c.page);
        if (c.code >= 0) {
            EXPECT_EQ(Typed(), std::vector<uint8_t>{static_cast<uint8_t>(c.code)});
        } else {
            EXPECT_EQ(NameLength, 0);
        }
        EXPECT_EQ(ResultFade.phase, 0);
    }
}

TEST_F(ResultScene, ClicksDuringFadesAndInTheFrameTheFadeInEndsDoNothing) {
    WriteRankingRows(RowsWithScores({}));
    ResultScore = 5000;
    InitResult();
    EXPECT_EQ(Frame(500, KeyX(12), KeyY(0), 1), Silent);
    Frame(0);
    EXPECT_EQ(Frame(500, KeyX(12), KeyY(0), 1), Silent) << "timer 1000: still fading in";
    EXPECT_EQ(ResultFade.phase, 1);
    Frame(0);
    EXPECT_EQ(Frame(1, KeyX(12), KeyY(0), 1), Silent) << "the frame in which the fade-in ends";
    EXPECT_EQ(ResultFade.phase, 0);
    EXPECT_EQ(ResultFade.timer, ResultFadeDuration);
    EXPECT_EQ(NameLength, 0);
    Frame(0);
    EXPECT_EQ(Click(KeyX(12), KeyY(0)), Pressed);

    EXPECT_EQ(Click(580, SideY(5)), Pressed);
    EXPECT_EQ(ResultFade.phase, 2);
    EXPECT_EQ(Click(KeyX(12), KeyY(0)), Silent);
    EXPECT_EQ(NameLength, 1);
}

// The caret stands still outside the idle phase, shows in the first half of
// its 2000 ms cycle, and wraps.
TEST_F(ResultScene, CaretCycle) {
    WriteRankingRows(RowsWithScores({}));
    ResultScore = 5000;
    InitResult();
    Frame(1001);
    EXPECT_EQ(CaretTimer, 1999) << "the frame that ends the fade-in";
    Frame(16);
    EXPECT_EQ(CaretTimer, 15);
    Frame(1984);
    EXPECT_EQ(CaretTimer, 1999);
    Frame(2001);
    EXPECT_EQ(CaretTimer, 0);
    Frame(1000000007);
    EXPECT_EQ(CaretTimer, 7);
}

TEST_F(ResultScene, ConfirmCommitsTheRowAtOnceWithTheSetUpDate) {
    WriteRankingRows(RowsWithScores({}));
    EnterResult(850);
    ASSERT_EQ(ResultRank, 2);
    KitHeadlessSetDateTime(nullptr);  // a click later in real time
    TypeCode(26);                     // Ａ
    TypeCode(211);                    // the space
    TypeCode(163);                    // ァ
    EXPECT_EQ(Click(580, SideY(5)), Pressed);
    EXPECT_EQ(ResultFade.phase, 2);
    EXPECT_EQ(ResultChoice, ResultToRanking);

    // On disk already, while the scene still fades out.
    RankingData = RankingTable{};
    LoadRanking();
    EXPECT_TRUE(Messages().empty());
    const RankingEntry& row = RankingData.entries[2];
    EXPECT_EQ(row.score, 850);
    EXPECT_EQ(row.year, 2026);
    EXPECT_EQ(row.month, 3);
    EXPECT_EQ(row.day, 9);
    EXPECT_EQ(row.hour, 14);
    EXPECT_EQ(row.minute, 5);
    EXPECT_EQ(row.second, 7);
    const uint8_t name[RankingNameLength] = {26, 211, 163, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    EXPECT_EQ(std::memcmp(row.name, name, sizeof name), 0);
    EXPECT_EQ(RankingData.entries[1].score, 900);
    EXPECT_EQ(RankingData.entries[3].score, 800);
    EXPECT_EQ(RankingData.entries[9].score, 200) << "the old row 9 dropped out";

    // The fade-out ends after more than 1000 ms and writes nothing more.
    Frame(1000);
    EXPECT_EQ(GetScene(), SceneResult);
    EXPECT_FALSE(FromResult);
    Frame(1);
    EXPECT_EQ(GetScene(), SceneRankingSetup);
    EXPECT_TRUE(FromResult);
    RankingData = RankingTable{};
    LoadRanking();
    EXPECT_EQ(RankingData.entries[2].score, 850);
    EXPECT_EQ(RankingData.entries[3].score, 800);
}

TEST_F(ResultScene, CommitPlacesTheRowAndMovesTheRest) {
    struct Case {
        int score;
        std::vector<int> after;
    };
    const Case cases[] = {
        {1000, {1000, 1000, 900, 800, 700, 600, 500, 400, 300, 200}},
        {100, {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100}},
        {150, {1000, 900, 800, 700, 600, 500, 400, 300, 200, 150}},
    };
    for (const Case& c : cases) {
        WriteRankingRows(RowsWithScores({}));
        EnterResult(c.score);
        Click(580, SideY(5));  // an empty name
        LoadRanking();
        for (int i = 0; i < RankingRowCount; i++) EXPECT_EQ(RankingData.entries[i].score, c.after[i]) << c.score << " row " << i;
        const RankingEntry& row = RankingData.entries[ResultRank];
        for (uint8_t code : row.name) EXPECT_EQ(code, NameEmptyCode);
        EXPECT_EQ(row.year, 2026);
    }
}

// Not placed: three buttons, one pixel beyond their pictures; nothing is
// written; only the ranking button sets the mark for the ranking screen.
TEST_F(ResultScene, NotPlacedButtons) {
    struct Case {
        int x, y;
        int choice;  // -1: no hit
        int scene;
    };
    const Case cases[] = {
        {245, 225, ResultRetry, ScenePlaySetupNormal}, {395, 265, ResultRetry, ScenePlaySetupNormal},
        {320, 285, ResultToRanking, SceneRankingSetup}, {395, 325, ResultToRanking, SceneRankingSetup},
        {320, 345, ResultToTitle, SceneTitleSetup},     {320, 385, ResultToTitle, SceneTitleSetup},
        {244, 245, -1, 0}, {396, 245, -1, 0}, {320, 266, -1, 0}, {320, 284, -1, 0}, {320, 386, -1, 0},
        {320, 224, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "click at " << c.x << ", " << c.y);
        WriteRankingRows(RowsWithScores({}));
        std::string before = "";
        EnterResult(50);
        ASSERT_EQ(ResultRank, ResultNotPlaced);
        FromResult = false;
        SetScene(SceneResult);
        std::set<int> effects = Click(c.x, c.y);
        if (c.choice < 0) {
            EXPECT_EQ(effects, Silent);
            EXPECT_EQ(ResultFade.phase, 0);
            continue;
        }
        EXPECT_EQ(effects, Pressed);
        EXPECT_EQ(ResultChoice, c.choice);
        // The fade-out's first frame, at full brightness: the chosen button lit.
        for (int k = 0; k < 3; k++) EXPECT_EQ(ButtonShown(245, 225 + 60 * k), k == c.choice ? 1 : 0) << k;
        Frame(ResultFadeDuration + 1);
        EXPECT_EQ(GetScene(), c.scene);
        EXPECT_EQ(FromResult, c.choice == ResultToRanking);
        LoadRanking();
        EXPECT_EQ(RankingData.entries[9].score, 100) << "nothing written";
    }
}

// A forged file, sealed with the build's key, holding the widest values: it
// loads, the scene places and commits against it and draws, with nothing read
// or written out of bounds.
TEST_F(ResultScene, ForgedRankingWithTheWidestValues) {
    RankingTable rows = RowsWithScores({INT_MAX, INT_MAX, 5, 4, 3, 2, 1, 0, -1, INT_MIN});
    for (int i = 0; i < RankingRowCount; i++) {
        RankingEntry& e = rows.entries[i];
        e.year = i % 2 ? INT_MIN : INT_MAX;
        e.month = e.day = e.hour = e.minute = e.second = 255;
        for (int k = 0; k < RankingNameLength; k++) e.name[k] = static_cast<uint8_t>(237 + (i + k) % 19);
    }
    struct Case {
        int score;
        int rank;
    };
    const Case cases[] = {{INT_MAX, 0}, {INT_MIN, 9}, {-2, 9}};
    for (const Case& c : cases) {
        WriteRankingRows(rows);
        EnterResult(c.score);
        EXPECT_TRUE(Messages().empty());
        EXPECT_EQ(ResultRank, c.rank) << c.score;
        TypeCode(236);
        EXPECT_EQ(Click(580, SideY(5)), Pressed);
        Frame(500);
        LoadRanking();
        EXPECT_TRUE(Messages().empty());
        EXPECT_EQ(RankingData.entries[c.rank].score, c.score);
        EXPECT_EQ(RankingData.entries[c.rank].name[0], 236);
        SetScene(SceneRanking);
        InitRankingScreen();
        Frame(RankingFadeInDuration);
        Frame(0);
    }
}

}  // namespace
