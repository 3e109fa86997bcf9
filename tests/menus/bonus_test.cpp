// The bonus pages: turning them both ways with their cross-fade, the buttons,
// the way back to the title, and page files good and bad.
#include <iconv.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/reference_image.h"
#include "common/sjis.h"
#include "menu_fixture.h"
#include "page_folder.h"

namespace {

const std::string CrLf = "\r\n";

class Bonus : public MenuFixture {
protected:
    Bonus() : MenuFixture(SceneBonus) {}

    void EnterBrowsing() {
        InitBonus();
        Frame(1000);
        ASSERT_EQ(BonusFade.phase, 0);
    }

    // Pages whose title is k black squares on page k, so that a frame tells
    // which page it shows and how opaque its texts are.
    void LoadSquarePages() {
        for (int k = 1; k <= BonusPageCount; k++) {
            std::string title;
            for (int i = 0; i < k; i++) title += Cp932("■");
            folder_.Write(k, title + CrLf + "line one" + CrLf);
        }
        folder_.Load();
        // The title frame's colour under the first square, without any text.
        ClearScreen(nullptr);
        DrawImage(10, 60, BonusTitleFrameImage, 0);
        under_ = Pixel(SquareX(0), SquareY);
    }

    static constexpr int SquareY = 65 + 8;
    static int SquareX(int i) { return 20 + 16 * i + 8; }

    // How many squares the frame's title shows: their centres visibly
    // darker than the frame (a square at alpha 127 is about half as bright).
    int SquaresShown() const {
        int n = 0;
        while (n < 7 && int(under_ & 0xFF) - int(Pixel(SquareX(n), SquareY) & 0xFF) > 40) n++;
        return n;
    }

    // The alpha the first square was drawn with, from how far its centre
    // went from the frame's colour towards black.
    int TextAlpha() const {
        int seen = Pixel(SquareX(0), SquareY) & 0xFF;
        int frame = under_ & 0xFF;
        return 255 - seen * 255 / frame;
    }

    void ExpectShows(int squares, int alpha) {
        EXPECT_EQ(SquaresShown(), squares);
        if (squares > 0) {
            EXPECT_NEAR(TextAlpha(), alpha, 2);
        }
    }

    // Whether the frame's page counter reads "page/6" drawn at the alpha over
    // the title frame. The frame is left as it was.
    static bool CounterReads(int page, int alpha) {
        const std::vector<uint32_t> shown = Region(496, 62, 600, 86);
        const std::vector<uint32_t> frame(KitFramePixels(), KitFramePixels() + KitScreenWidth * KitScreenHeight);
        ClearScreen(nullptr);
        DrawImage(10, 60, BonusTitleFrameImage, 0);
        SetBlend(1, alpha);
        DrawFormattedText(500, 65, PackColor(0, 0, 0), "%d/%d", page, BonusPageCount);
        SetBlend(0, 0);
        const bool same = Region(496, 62, 600, 86) == shown;
        std::copy(frame.begin(), frame.end(), KitFramePixels());
        return same;
    }

    static const MenuInput Previous() { return ClickAt(125, 440); }
    static const MenuInput Back() { return ClickAt(320, 440); }
    static const MenuInput Next() { return ClickAt(515, 440); }

    PageFolder folder_;
    uint32_t under_ = 0;
};

constexpr int PreviousLeft = 50, TitleLeft = 245, NextLeft = 440, ButtonTop = 420;

TEST_F(Bonus, EntryShowsTheFirstPageWithoutAPreviousButton) {
    BonusPageIndex = 3;
    EnterBrowsing();
    EXPECT_EQ(BonusPageIndex, 0);
    EXPECT_EQ(ButtonShown(PreviousLeft, ButtonTop), -1);
    EXPECT_EQ(ButtonShown(TitleLeft, ButtonTop), 0);
    EXPECT_EQ(ButtonShown(NextLeft, ButtonTop), 0);
    ExpectFrameMatchesReference("bonus_page");
}

TEST_F(Bonus, PagesTurnForwardWithTheOldTextOutAndTheNewTextIn) {
    LoadSquarePages();
    EnterBrowsing();
    ExpectShows(1, 255);
    EXPECT_EQ(Frame(16, Next()), Effects{SoundButtonPress});
    EXPECT_EQ(BonusPageIndex, 1) << "the index changes at the click";
    EXPECT_EQ(PageTurn, TurningForward);
    ExpectShows(1, 255);  // the old page, still opaque
    EXPECT_EQ(ButtonShown(NextLeft, ButtonTop), 1);
    EXPECT_EQ(ButtonShown(PreviousLeft, ButtonTop), 0);
    Frame(250);
    ExpectShows(1, 127);
    EXPECT_TRUE(CounterReads(1, 127)) << "the counter of the page shown";
    Frame(250);
    ExpectShows(0, 0);  // t = 500: the new page at alpha 0
    Frame(250);
    ExpectShows(2, 127);
    EXPECT_TRUE(CounterReads(2, 127)) << "the counter changes in the middle of the turn";
    // A second click during the turn is ignored.
    EXPECT_EQ(Frame(100, Next()), Effects{});
    EXPECT_EQ(BonusPageIndex, 1);
    Frame(149);
    EXPECT_EQ(PageTurn, TurningForward) << "999 ms into the turn";
    Frame(1);
    EXPECT_EQ(PageTurn, NoPageTurn);
    ExpectShows(2, 255);
    EXPECT_EQ(ButtonShown(NextLeft, ButtonTop), 0);
}

TEST_F(Bonus, PagesTurnBackwardAndThePreviousButtonGoesOnlyWhenTheTurnEnds) {
    LoadSquarePages();
    EnterBrowsing();
    Frame(16, Next());
    Frame(1000);
    ASSERT_EQ(BonusPageIndex, 1);
    ExpectShows(2, 255);
    EXPECT_EQ(Frame(16, Previous()), Effects{SoundButtonPress});
    EXPECT_EQ(BonusPageIndex, 0);
    EXPECT_EQ(PageTurn, TurningBackward);
    ExpectShows(2, 255);
    EXPECT_EQ(ButtonShown(PreviousLeft, ButtonTop), 1) << "drawn, highlighted, during the turn";
    EXPECT_EQ(ButtonShown(NextLeft, ButtonTop), 0);
    Frame(300);
    ExpectShows(2, 102);
    Frame(200);
    ExpectShows(0, 0);
    Frame(250);
    ExpectShows(1, 127);
    EXPECT_EQ(ButtonShown(PreviousLeft, ButtonTop), 1);
    Frame(250);
    ExpectShows(1, 255);
    EXPECT_EQ(ButtonShown(PreviousLeft, ButtonTop), -1);
}

TEST_F(Bonus, NoTurnPastEitherEndAndNoSound) {
    LoadSquarePages();
    EnterBrowsing();
    EXPECT_EQ(Frame(16, Previous()), Effects{});
    EXPECT_EQ(PageTurn, NoPageTurn);
    for (int page = 1; page < BonusPageCount; page++) {
        Idle();
        EXPECT_EQ(Frame(16, Next()), Effects{SoundButtonPress});
        Frame(1000);
    }
    ASSERT_EQ(BonusPageIndex, 5);
    ExpectShows(6, 255);
    EXPECT_EQ(ButtonShown(NextLeft, ButtonTop), -1) << "no next button on the last page";
    Idle();
    EXPECT_EQ(Frame(16, Next()), Effects{});
    EXPECT_EQ(BonusPageIndex, 5);
    EXPECT_EQ(PageTurn, NoPageTurn);
    // Clicks beside the buttons do nothing either.
    for (const MenuInput& beside : {ClickAt(201, 440), ClickAt(320, 461), ClickAt(320, 419), ClickAt(420, 440)}) {
        Idle();
        EXPECT_EQ(Frame(16, beside), Effects{});
        EXPECT_EQ(PageTurn, NoPageTurn);
        EXPECT_EQ(BonusFade.phase, 0);
    }
}

TEST_F(Bonus, HitBoxesReachOnePixelBeyondTheButtons) {
    for (const MenuInput& edge : {ClickAt(590, 460), ClickAt(440, 420)}) {
        EnterBrowsing();
        Idle();
        EXPECT_EQ(Frame(16, edge), Effects{SoundButtonPress});
        EXPECT_EQ(PageTurn, TurningForward);
        Frame(1000);
        Idle();
        EXPECT_EQ(Frame(16, ClickAt(200, 460)), Effects{SoundButtonPress});
        EXPECT_EQ(PageTurn, TurningBackward);
        Frame(1000);
    }
}

TEST_F(Bonus, TheTitleButtonFadesOutAndReturnsToTheTitle) {
    InitBonus();
    EXPECT_EQ(Frame(16, Back()), Effects{}) << "no click during the fade-in";
    Frame(484);
    EXPECT_EQ(ButtonShown(TitleLeft, ButtonTop, 127), 0) << "half bright, not highlighted";
    Frame(499);
    EXPECT_EQ(BonusFade.phase, 1);
    Frame(1);
    EXPECT_EQ(BonusFade.phase, 0) << "a timer of exactly 1000 ends the fade";
    EXPECT_EQ(Frame(16, Back()), Effects{SoundButtonPress});
    EXPECT_EQ(BonusFade.phase, 2);
    EXPECT_EQ(ButtonShown(TitleLeft, ButtonTop), 1);
    Idle();
    EXPECT_EQ(Frame(16, Next()), Effects{}) << "no click during the fade-out";
    EXPECT_EQ(BonusPageIndex, 0);
    Frame(967);
    EXPECT_EQ(GetScene(), SceneBonus);
    Frame(1);
    EXPECT_EQ(GetScene(), SceneTitleSetup);
    EXPECT_TRUE(AllBlack());
}

TEST_F(Bonus, LastPageMatchesItsReference) {
    EnterBrowsing();
    for (int page = 1; page < BonusPageCount; page++) {
        Idle();
        Frame(16, Next());
        Frame(1000);
    }
    ExpectFrameMatchesReference("bonus_last_page");
}

// Page files as the line reader hands them over.
TEST_F(Bonus, PageFilesKeepTheirLineRules) {
    std::string lines;
    for (int i = 1; i <= 11; i++) lines += "L" + std::to_string(i) + CrLf;
    // Page 1: a 120-byte title: 99 bytes, the other 21 become line 1, and
    // the file's eleventh line drops off the page.
    folder_.Write(1, std::string(120, 'a') + CrLf + lines);
    // Page 2: a double-byte character across the 99th byte goes whole to the
    // next line; a lone lead byte before the line end is no character.
    folder_.Write(2, std::string(98, 'b') + Cp932("あ") + "cd" + CrLf + "xyz\x82" + CrLf + Cp932("玉") + CrLf +
                         "end\x82");
    // Page 3: fifteen lines, the last four never read; no CR LF at the end.
    std::string fifteen;
    for (int i = 0; i < 15; i++) fifteen += "p" + std::to_string(i) + (i < 14 ? CrLf : "");
    folder_.Write(3, fifteen);
    // Page 4 is missing. Page 5: two lines only. Page 6: format sequences.
    folder_.Write(5, "Short" + CrLf + "one line" + CrLf);
    folder_.Write(6, "%s%n%d" + CrLf + "100% %x%p%n" + CrLf);
    // Left over from an earlier load: nothing of it may remain.
    BonusPages[3].title[0] = 'Z';
    folder_.Load();

    EXPECT_EQ(std::string(BonusPages[0].title), std::string(99, 'a'));
    EXPECT_EQ(std::string(BonusPages[0].line[0]), std::string(21, 'a'));
    for (int i = 1; i < 10; i++) EXPECT_EQ(std::string(BonusPages[0].line[i]), "L" + std::to_string(i));

    EXPECT_EQ(std::string(BonusPages[1].title), std::string(98, 'b'));
    EXPECT_EQ(std::string(BonusPages[1].line[0]), Cp932("あ") + "cd");
    EXPECT_EQ(std::string(BonusPages[1].line[1]), "xyz");
    EXPECT_EQ(std::string(BonusPages[1].line[2]), Cp932("玉"));
    EXPECT_EQ(std::string(BonusPages[1].line[3]), "end");
    EXPECT_EQ(BonusPages[1].line[4][0], 0);

    EXPECT_EQ(std::string(BonusPages[2].title), "p0");
    EXPECT_EQ(std::string(BonusPages[2].line[9]), "p10");

    const BonusPage empty = {};
    EXPECT_EQ(std::memcmp(&BonusPages[3], &empty, sizeof empty), 0) << "a missing file is an empty page";

    EXPECT_EQ(std::string(BonusPages[4].title), "Short");
    EXPECT_EQ(std::string(BonusPages[4].line[0]), "one line");
    for (int i = 1; i < 10; i++) EXPECT_EQ(BonusPages[4].line[i][0], 0);

    EXPECT_EQ(std::string(BonusPages[5].title), "%s%n%d");
    EXPECT_EQ(std::string(BonusPages[5].line[0]), "100% %x%p%n");
}

TEST_F(Bonus, PageTextsAreDrawnAsTheyStandNeverAsAFormat) {
    const std::string title = "%s%n%d%%", line = "100% %x%p%n%s";
    for (int k = 1; k <= BonusPageCount; k++) folder_.Write(k, title + CrLf + line + CrLf);
    folder_.Load();
    EnterBrowsing();
    std::vector<uint32_t> titleRow = Region(0, 65, 480, 81);
    std::vector<uint32_t> lineRow = Region(0, 100, KitScreenWidth, 116);
    ClearScreen(nullptr);
    DrawImage(0, 0, BackImage, 0);
    DrawImage(10, 60, BonusTitleFrameImage, 0);
    DrawImage(10, 90, BonusMainFrameImage, 0);
    DrawTextAt(20, 65, title.c_str(), PackColor(0, 0, 0), 0);
    DrawTextAt(20, 100, line.c_str(), PackColor(0, 0, 0), 0);
    EXPECT_TRUE(Region(0, 65, 480, 81) == titleRow);
    EXPECT_TRUE(Region(0, 100, KitScreenWidth, 116) == lineRow);
}

// The pages we ship: a title and ten lines each, Shift-JIS with CR LF, every
// line within 99 bytes and made of code page 932 characters only.
TEST(BonusData, ShippedPagesAreWellFormed) {
    iconv_t cd = iconv_open("UTF-8", "CP932");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    for (int k = 1; k <= BonusPageCount; k++) {
        SCOPED_TRACE(k);
        std::ifstream in(std::string(VANTREL_SOURCE_DIR) + "/data/omake/omake" + std::to_string(k) + ".txt",
                         std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GE(bytes.size(), 2u);
        ASSERT_EQ(bytes.substr(bytes.size() - 2), CrLf);
        std::vector<std::string> lines;
        for (size_t at = 0; at < bytes.size();) {
            size_t end = bytes.find(CrLf, at);
            lines.push_back(bytes.substr(at, end - at));
            at = end + 2;
        }
        ASSERT_EQ(lines.size(), 11u);
        for (const std::string& line : lines) {
            EXPECT_FALSE(line.empty());
            EXPECT_LE(line.size(), 99u) << line;
            EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
            char out[512];
            char* inPtr = const_cast<char*>(line.data());
            char* outPtr = out;
            size_t inLeft = line.size(), outLeft = sizeof out;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            EXPECT_NE(iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft), static_cast<size_t>(-1)) << line;
        }
    }
    iconv_close(cd);
}

}  // namespace
