// The ranking screen: its fade-in schedule, its buttons, its rows, and rows of
// a forged ranking.dat.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "common/game/button_shown.h"
#include "common/reference_image.h"
#include "common/sjis.h"
#include "screens_fixture.h"

namespace {

using RankingScreen = ScreensFixture;

const std::set<int> Pressed = {SoundButtonPress};
const std::set<int> Silent = {};

uint32_t PixelAt(int x, int y) { return KitFramePixels()[y * 640 + x] & 0xFFFFFF; }

std::vector<uint32_t> Pixels(int x0, int y0, int w, int h) {
    std::vector<uint32_t> pixels;
    for (int y = y0; y < y0 + h; y++) {
        for (int x = x0; x < x0 + w; x++) pixels.push_back(PixelAt(x, y));
    }
    return pixels;
}

// Row i (1 to 10) starts at D*i/11 and is opaque 2D/11 later; the tenth is
// only about half visible when the fade-in ends.
TEST_F(RankingScreen, RowFadeInSchedule) {
    const int d = RankingFadeInDuration;
    const int starts[10] = {181, 363, 545, 727, 909, 1090, 1272, 1454, 1636, 1818};
    for (int i = 1; i <= 10; i++) {
        int start = starts[i - 1];
        EXPECT_EQ(RankingRowAlpha(i, 0, d), 0) << i;
        EXPECT_EQ(RankingRowAlpha(i, start, d), 0) << i;
        EXPECT_GT(RankingRowAlpha(i, start + 2, d), 0) << i;
        EXPECT_LT(RankingRowAlpha(i, start + 362, d), 255) << i;
        EXPECT_EQ(RankingRowAlpha(i, start + 363, d), 255) << i;
    }
    EXPECT_EQ(RankingRowAlpha(10, 1999, d), 127);
    EXPECT_EQ(RankingRowAlpha(9, 1999, d), 255);
}

// Drawn: black at the start, the screen at full brightness after 363 ms while
// the rows come up one by one, and every row opaque, with the buttons, in the
// frame the phase ends.
TEST_F(RankingScreen, FadeInAsDrawn) {
    SetScene(SceneRanking);
    InitRankingScreen();
    ClearScreen(nullptr);
    DrawRankingScreen();
    for (int i = 0; i < 640 * 480; i++) ASSERT_EQ(KitFramePixels()[i] & 0xFFFFFF, 0u) << i;

    // The rule above row i at x 200, y 77 + 35 (i - 1), against the backdrop.
    auto rule = [](int i) { return PixelAt(200, 77 + 35 * (i - 1)); };
    ClearScreen(nullptr);
    DrawImage(0, 0, BackImage, 0);
    std::vector<uint32_t> back(10);
    for (int i = 1; i <= 10; i++) back[i - 1] = rule(i);
    const uint32_t corner = PixelAt(5, 470);

    Frame(300);
    EXPECT_NE(PixelAt(5, 470), corner) << "not yet at full brightness";
    Frame(63);
    EXPECT_EQ(PixelAt(5, 470), corner) << "full brightness at 363";
    EXPECT_NE(rule(1), back[0]) << "row 1 has begun";
    EXPECT_NE(rule(1), 0xFFFFFFu);
    EXPECT_EQ(rule(2), back[1]) << "row 2 starts at 363";
    Frame(1636 - 363);
    EXPECT_EQ(rule(7), 0xFFFFFFu);
    EXPECT_NE(rule(8), 0xFFFFFFu);
    EXPECT_EQ(rule(9), back[8]);
    Frame(1999 - 1636);
    EXPECT_EQ(RankingFade.phase, 1);
    EXPECT_EQ(rule(9), 0xFFFFFFu);
    EXPECT_NE(rule(10), 0xFFFFFFu) << "half visible";
    EXPECT_NE(rule(10), back[9]);
    std::vector<uint32_t> buttonRow = Pixels(245, 435, 151, 41);
    Frame(1);
    EXPECT_EQ(RankingFade.phase, 0);
    EXPECT_EQ(rule(10), 0xFFFFFFu);
    EXPECT_FALSE(buttonRow == Pixels(245, 435, 151, 41)) << "the button appears";
}

TEST_F(RankingScreen, ButtonsByWhereItWasOpenedFrom) {
    struct Case {
        bool fromResult;
        int x, y;
        int scene;  // after the fade-out; 0 for no hit
    };
    const Case cases[] = {
        {true, 140, 435, ScenePlaySetupNormal}, {true, 290, 475, ScenePlaySetupNormal},
        {true, 350, 455, SceneTitleSetup},      {true, 500, 475, SceneTitleSetup},
        {true, 291, 455, 0},                    {true, 349, 455, 0},
        {true, 200, 476, 0},                    {true, 200, 434, 0},
        {true, 139, 455, 0},                    {true, 501, 455, 0},
        {false, 245, 435, SceneTitleSetup},     {false, 395, 475, SceneTitleSetup},
        {false, 140, 455, 0},                   {false, 244, 455, 0},
        {false, 396, 455, 0},                   {false, 450, 455, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.fromResult ? "from the result" : "from the title") << ", click at "
                                        << c.x << ", " << c.y);
        EnterRanking(c.fromResult);
        std::set<int> effects = Click(c.x, c.y);
        if (c.scene == 0) {
            EXPECT_EQ(effects, Silent);
            EXPECT_EQ(RankingFade.phase, 0);
            continue;
        }
        EXPECT_EQ(effects, Pressed);
        EXPECT_EQ(RankingFade.phase, 2);
        EXPECT_EQ(RankingFadeDuration, RankingFadeOutDuration);
        // The fade-out's first frame, at full brightness: the chosen button lit.
        if (c.fromResult) {
            EXPECT_EQ(ButtonShown(140, 435), c.scene == ScenePlaySetupNormal ? 1 : 0);
            EXPECT_EQ(ButtonShown(350, 435), c.scene == SceneTitleSetup ? 1 : 0);
        } else {
            EXPECT_EQ(ButtonShown(245, 435), 1);
        }
        Frame(998);
        EXPECT_EQ(GetScene(), SceneRanking);
        Frame(1);
        EXPECT_EQ(GetScene(), SceneRanking) << "ends when the timer reaches 1000";
        Frame(1, c.x, c.y, 1);
        EXPECT_EQ(GetScene(), c.scene);
        EXPECT_EQ(FromResult, c.fromResult) << "the mark is the title's to clear";
    }
}

// The fade-out dims the whole screen over its 1000 ms, the rows with it,
// drawn opaque (the rows' own fade belongs to the fade-in).
TEST_F(RankingScreen, FadeOutDimsTheScreenRowsIncluded) {
    // What the backdrop's corner and a white rule look like at a brightness.
    auto dimmed = [](int v, uint32_t* corner, uint32_t* rule) {
        ClearScreen(nullptr);
        SetBrightness(v, v, v);
        DrawImage(0, 0, BackImage, 0);
        DrawLineSegment(5, 77, 635, 77, PackColor(255, 255, 255), 1);
        SetBrightness(255, 255, 255);
        *corner = PixelAt(5, 470);
        *rule = PixelAt(200, 77);
    };
    EnterRanking(true);
    Click(350, 455);  // タイトルへ
    ASSERT_EQ(RankingFade.phase, 2);
    const struct {
        int step;        // ms added to the fade-out's timer
        int brightness;  // Lerp(255, 0, timer, 1000)
    } steps[] = {{250, 191}, {250, 127}, {400, 25}};
    for (const auto& s : steps) {
        Frame(s.step);
        const uint32_t corner = PixelAt(5, 470);
        std::vector<uint32_t> rules;
        for (int i = 1; i <= 10; i++) rules.push_back(PixelAt(200, 77 + 35 * (i - 1)));
        uint32_t wantCorner = 0, wantRule = 0;
        dimmed(s.brightness, &wantCorner, &wantRule);
        EXPECT_EQ(corner, wantCorner) << "timer " << RankingFade.timer;
        EXPECT_EQ(rules, std::vector<uint32_t>(10, wantRule)) << "timer " << RankingFade.timer;
    }
    Frame(99);
    EXPECT_EQ(GetScene(), SceneRanking);
    for (int i = 0; i < 640 * 480; i++) ASSERT_EQ(KitFramePixels()[i] & 0xFFFFFF, 0u) << "dark at 999 ms";
}

TEST_F(RankingScreen, ClicksDuringTheFadeInAreIgnored) {
    FromResult = true;
    SetScene(SceneRanking);
    InitRankingScreen();
    EXPECT_EQ(Frame(1000, 200, 455, 1), Silent);
    Frame(0);
    EXPECT_EQ(Frame(1000, 200, 455, 1), Silent) << "the frame in which the fade-in ends";
    EXPECT_EQ(RankingFade.phase, 0);
    Frame(0);
    EXPECT_EQ(Click(200, 455), Pressed);
}

// The default ranking opened from the title, and a new row among the default
// ones opened from the result scene.
TEST_F(RankingScreen, MatchesItsReferences) {
    LoadRanking();
    EnterRanking(false);
    ExpectFrameMatchesReference("ranking_from_title");

    ResultScore = 8600;
    InitResult();
    for (int code : {26, 0, 13, 19, 17, 4, 11}) {
        NameCodes[NameLength++] = static_cast<uint8_t>(code);
    }
    CommitRankingEntry();
    EnterRanking(true);
    ExpectFrameMatchesReference("ranking_from_result");
}

// A row's fields as they are drawn: scores in all their digits, dates from the
// year modulo 100, and the widest values a forged file can hold drawn bounded
// (a later field overdraws the end of a wide one); name codes without a
// character draw nothing.
TEST_F(RankingScreen, RowFieldsAsDrawn) {
    struct Case {
        int32_t score, year;
        uint8_t month, day, hour, minute, second;
        const char* scoreText;
        const char* dateText;
        const char* timeText;
    };
    const Case cases[] = {
        {8600, 2012, 3, 9, 14, 5, 7, "08600", "12/03/09", "14:05:07"},
        {123456, 2100, 12, 31, 23, 59, 59, "123456", "00/12/31", "23:59:59"},
        {0, 0, 0, 0, 0, 0, 0, "00000", "00/00/00", "00:00:00"},
        {-7, -1, 1, 1, 0, 0, 0, "-0007", "-1/01/01", "00:00:00"},
        {INT_MIN, INT_MIN, 255, 255, 255, 255, 255, "-2147483648", "-48/255/255", "255:255:255"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scoreText);
        RankingTable rows = RowsWithScores({INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX,
                                            INT_MAX, c.score});
        RankingEntry& e = rows.entries[9];
        e.year = c.year;
        e.month = c.month;
        e.day = c.day;
        e.hour = c.hour;
        e.minute = c.minute;
        e.second = c.second;
        for (int k = 0; k < RankingNameLength; k++) e.name[k] = static_cast<uint8_t>(237 + k);
        WriteRankingRows(rows);
        RankingData = RankingTable{};
        EnterRanking(false);
        ASSERT_TRUE(Messages().empty());
        ASSERT_EQ(RankingData.entries[9].score, c.score);
        const int y = 80 + 35 * 9;
        struct Field {
            int x, end;  // the next field's left edge
            const char* text;
        };
        const Field fields[3] = {{50, 130, c.scoreText}, {390, 515, c.dateText}, {515, 640, c.timeText}};
        std::vector<std::vector<uint32_t>> drawn;
        for (const Field& f : fields) drawn.push_back(Pixels(f.x, y, f.end - f.x, 30));
        for (int k = 0; k < 3; k++) {
            const Field& f = fields[k];
            int glyphs = 0;
            for (const char* p = f.text; *p; p++) glyphs += *p != '-';
            int w = std::min(15 * glyphs, f.end - f.x);
            ClearScreen(nullptr);
            DrawDigits(f.x, y, f.text);
            std::vector<uint32_t> expected = Pixels(f.x, y, w, 30);
            std::vector<uint32_t> actual;
            for (int row = 0; row < 30; row++) {
                for (int x = 0; x < w; x++) actual.push_back(drawn[k][row * (f.end - f.x) + x]);
            }
            EXPECT_TRUE(actual == expected) << f.text;
        }
    }
}

}  // namespace
