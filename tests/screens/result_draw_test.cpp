// What the result scene draws: reference frames of every keyboard page and of
// a score that is not placed, the caret, and the fades.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/reference_image.h"
#include "common/sjis.h"
#include "screens/screen_text.h"
#include "screens_fixture.h"

namespace {

using ResultDraw = ScreensFixture;

std::vector<uint32_t> Pixels(int x0, int y0, int w, int h) {
    std::vector<uint32_t> pixels;
    for (int y = y0; y < y0 + h; y++) {
        for (int x = x0; x < x0 + w; x++) pixels.push_back(KitFramePixels()[y * 640 + x] & 0xFFFFFF);
    }
    return pixels;
}

// A placed score with a name typed on the first page, shown on each page with
// the caret showing.
TEST_F(ResultDraw, KeyboardPagesMatchTheirReferences) {
    WriteRankingRows(RowsWithScores({}));
    EnterResult(8600);
    for (int code : {62, 63, 174, 211, 117, 26, 0, 52, 186}) TypeCode(code);
    const char* names[KeyboardPageCount] = {"result_hiragana", "result_katakana", "result_alphanumeric",
                                            "result_symbols"};
    for (int page = 0; page < KeyboardPageCount; page++) {
        Click(580, SideY(page));
        CaretTimer = 0;
        Frame(0);
        ExpectFrameMatchesReference(names[page]);
    }
}

TEST_F(ResultDraw, NotPlacedMatchesItsReference) {
    WriteRankingRows(RowsWithScores({}));
    EnterResult(40);
    Frame(0);
    ExpectFrameMatchesReference("result_not_placed");
}

// Every text of the scene is the code page 932 form of its Japanese.
TEST_F(ResultDraw, Texts) {
    EXPECT_EQ(std::string(RankInFormat), Cp932("%d位にランクインしました！"));
    EXPECT_EQ(std::string(ThisScoreText), Cp932("今回の得点："));
    EXPECT_EQ(std::string(EnterNameText), Cp932("名前を入力してください。"));
    EXPECT_EQ(std::string(NotPlacedText), Cp932("残念ながらランク外です。"));
    EXPECT_EQ(std::string(RetryCaption), Cp932("リトライ"));
    EXPECT_EQ(std::string(RankingCaption), Cp932("ランキング"));
    EXPECT_EQ(std::string(ToTitleCaption), Cp932("タイトルへ"));
}

// The caret: a two-pixel underline fs wide (the kit leaves out a line's end
// point) after the name, in the first half
// of its cycle only, and never with fifteen characters typed.
TEST_F(ResultDraw, CaretShowsInTheFirstHalfOfItsCycleWithRoomLeft) {
    WriteRankingRows(RowsWithScores({}));
    EnterResult(8600);
    TypeCode(62);
    const int fs = QueryFontSize();
    const int x0 = 320 - MeasureFormattedText(RankInFormat, ResultRank + 1) / 2;
    const int cx = x0 - 30 + MeasureText(NameCharacters[62], 2, 0) + 3;
    const std::vector<uint32_t> white(static_cast<size_t>(fs) * 2, 0xFFFFFF);
    struct Case {
        int caret;
        int typed;
        bool shown;
    };
    const Case cases[] = {{0, 1, true}, {999, 1, true}, {1000, 1, false}, {1999, 1, false}, {0, 15, false}};
    for (const Case& c : cases) {
        NameLength = c.typed;
        CaretTimer = c.caret;
        ClearScreen(nullptr);
        DrawResult();
        bool shown = Pixels(cx, 190 + fs, fs, 2) == white;
        EXPECT_EQ(shown, c.shown) << "caret timer " << c.caret << ", " << c.typed << " typed";
    }
}

// While fading in only the background, the heading and the score line show;
// at the fade-in's first moment everything is black.
TEST_F(ResultDraw, FadeInShowsOnlyTheScoreLine) {
    WriteRankingRows(RowsWithScores({}));
    ResultScore = 8600;
    InitResult();
    ClearScreen(nullptr);
    DrawResult();
    for (int i = 0; i < 640 * 480; i++) ASSERT_EQ(KitFramePixels()[i] & 0xFFFFFF, 0u) << i;
    ResultFade.timer = ResultFadeDuration;
    ClearScreen(nullptr);
    DrawResult();
    std::vector<uint32_t> faded = Pixels(0, 100, 640, 380);
    ClearScreen(nullptr);
    DrawImage(0, 0, BackImage, 0);
    EXPECT_TRUE(faded == Pixels(0, 100, 640, 380)) << "nothing below the score line";
    ResultFade.phase = 0;
    ClearScreen(nullptr);
    DrawResult();
    EXPECT_FALSE(faded == Pixels(0, 100, 640, 380));
}

// The fade-out keeps the confirm button and the current page lit; at its end
// the frame is black.
TEST_F(ResultDraw, FadeOutAfterConfirm) {
    WriteRankingRows(RowsWithScores({}));
    EnterResult(8600);
    Click(580, SideY(2));
    Click(580, SideY(5));
    ResultFade.timer = 0;
    ClearScreen(nullptr);
    DrawResult();
    std::vector<uint32_t> confirm = Pixels(541, 426, 78, 38);
    std::vector<uint32_t> page = Pixels(541, 306, 78, 38);
    ResultFade.phase = 0;
    ClearScreen(nullptr);
    DrawResult();
    EXPECT_FALSE(confirm == Pixels(541, 426, 78, 38)) << "lit only while fading out";
    EXPECT_TRUE(page == Pixels(541, 306, 78, 38));
    ResultFade.phase = 2;
    ResultFade.timer = ResultFadeDuration;
    ClearScreen(nullptr);
    DrawResult();
    for (int i = 0; i < 640 * 480; i++) ASSERT_EQ(KitFramePixels()[i] & 0xFFFFFF, 0u) << i;
}

}  // namespace
