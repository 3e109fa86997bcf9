// The title menu: its six buttons, the fades, the idle timer that starts the
// demo and the hint that counts it down.
#include <cstdio>
#include <string>
#include <vector>

#include "common/reference_image.h"
#include "common/sjis.h"
#include "menu_fixture.h"
#include "screens/result.h"

namespace {

class Title : public MenuFixture {
protected:
    Title() : MenuFixture(SceneTitle) {}

    // Set-up and a fade-in that ends in one frame: idle, IdleTimer 0.
    void EnterIdle() {
        InitTitle();
        Frame(1000);
        ASSERT_EQ(TitleFade.phase, 0);
        ASSERT_EQ(IdleTimer, 0);
    }

    // Whether the hint line at the bottom reads "TIPS:あと<count>秒で…", the
    // count padded with a blank to two characters.
    bool HintReads(const std::string& count) {
        return HintLineShows(Cp932("TIPS:あと") + count + Cp932("秒でデモプレイが始まります。"));
    }

    // Whether the hint's line shows the backdrop alone (at full brightness).
    bool HintHidden() { return HintLineShows(""); }

    // Whether the line at the bottom shows the backdrop with this text in white.
    bool HintLineShows(const std::string& text) {
        const int top = 470 - QueryFontSize();
        std::vector<uint32_t> drawn = Region(0, top, KitScreenWidth, 470);
        ClearScreen(nullptr);
        DrawImage(0, 0, BackImage, 0);
        if (!text.empty()) DrawTextAt(10, top, text.c_str(), PackColor(255, 255, 255), 0);
        return Region(0, top, KitScreenWidth, 470) == drawn;
    }
};

struct TitleButtonCase {
    int left, top;
    int scene;
};

// Top-left corners and scenes, in drawing order.
const TitleButtonCase TitleButtonCases[] = {
    {50, 300, ScenePlaySetupNormal},  {245, 300, ScenePlaySetupPractice}, {440, 300, ScenePlaySetupTutorial},
    {50, 380, SceneRankingSetup},     {245, 380, SceneBonusSetup},        {440, 380, SceneQuit},
};

TEST_F(Title, EachButtonLeadsToItsSceneAfterTheFadeOutWithTheButtonSound) {
    for (const TitleButtonCase& button : TitleButtonCases) {
        SCOPED_TRACE(button.scene);
        SetScene(SceneTitle);
        EnterIdle();
        FromResult = true;
        Idle();
        EXPECT_EQ(Frame(16, ClickAt(button.left + 75, button.top + 20)), Effects{SoundButtonPress});
        EXPECT_EQ(TitleChoice, button.scene);
        EXPECT_EQ(TitleFade.phase, 2);
        EXPECT_FALSE(FromResult) << "cleared when the title starts leaving";
        // The chosen button alone is highlighted during the fade-out.
        Frame(500);
        for (const TitleButtonCase& other : TitleButtonCases) {
            EXPECT_EQ(ButtonShown(other.left, other.top), -1) << "half-dark frame";
        }
        EXPECT_EQ(Frame(499), Effects{});
        EXPECT_EQ(GetScene(), SceneTitle) << "the fade-out has 1 ms to go";
        EXPECT_EQ(Frame(1), Effects{});
        EXPECT_EQ(GetScene(), button.scene);
        EXPECT_TRUE(AllBlack()) << "the last frame of the fade-out is black";
    }
}

TEST_F(Title, TheChosenButtonIsDrawnHighlightedAndTheOthersNot) {
    EnterIdle();
    Idle();
    for (const TitleButtonCase& button : TitleButtonCases) EXPECT_EQ(ButtonShown(button.left, button.top), 0);
    EXPECT_FALSE(HintHidden());
    // The fade-out's first frame (timer 0) is drawn at full brightness.
    Frame(16, ClickAt(515, 400));  // quit
    for (const TitleButtonCase& button : TitleButtonCases) {
        EXPECT_EQ(ButtonShown(button.left, button.top), button.scene == SceneQuit ? 1 : 0) << button.scene;
    }
    EXPECT_TRUE(HintHidden()) << "the hint is drawn only while idle";
}

TEST_F(Title, HitBoxesReachOnePixelBeyondThePictures) {
    struct Case {
        int x, y;
        int scene;  // SceneTitle: nothing hit
    };
    const Case cases[] = {
        {200, 340, ScenePlaySetupNormal}, {50, 300, ScenePlaySetupNormal}, {201, 320, SceneTitle},
        {125, 341, SceneTitle},           {49, 320, SceneTitle},           {125, 299, SceneTitle},
        {245, 300, ScenePlaySetupPractice}, {395, 340, ScenePlaySetupPractice}, {220, 320, SceneTitle},
        {590, 420, SceneQuit},            {591, 400, SceneTitle},          {515, 421, SceneTitle},
        {320, 360, SceneTitle},           {320, 380, SceneBonusSetup},     {440, 340, ScenePlaySetupTutorial},
        {200, 380, SceneRankingSetup},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EnterIdle();
        Idle();
        Effects effects = Frame(16, ClickAt(c.x, c.y));
        EXPECT_EQ(TitleChoice, c.scene);
        EXPECT_EQ(TitleFade.phase, c.scene == SceneTitle ? 0 : 2);
        EXPECT_EQ(effects, c.scene == SceneTitle ? Effects{} : Effects{SoundButtonPress});
    }
}

TEST_F(Title, ClicksDuringTheFadesOrHeldFromBeforeDoNothing) {
    InitTitle();
    const MenuInput start = ClickAt(125, 320);
    EXPECT_EQ(Frame(16, start), Effects{});
    EXPECT_EQ(TitleChoice, SceneTitle);
    EXPECT_EQ(TitleFade.phase, 1);
    // Held down through the end of the fade-in: not a fresh press after it.
    EXPECT_EQ(Frame(984, start), Effects{});
    EXPECT_EQ(TitleFade.phase, 0);
    EXPECT_EQ(Frame(16, start), Effects{});
    EXPECT_EQ(TitleFade.phase, 0);
    EXPECT_EQ(TitleChoice, SceneTitle);

    // A fresh click during the fade-out changes nothing.
    Idle();
    Frame(16, ClickAt(320, 320));
    ASSERT_EQ(TitleChoice, ScenePlaySetupPractice);
    Idle();
    EXPECT_EQ(Frame(16, ClickAt(515, 400)), Effects{});
    EXPECT_EQ(TitleChoice, ScenePlaySetupPractice);
    EXPECT_EQ(TitleFade.timer, 32);
}

TEST_F(Title, NothingOfTheMenuIsDrawnDuringTheFadeIn) {
    InitTitle();
    Frame(500);
    std::vector<uint32_t> drawn = Region(0, 300, KitScreenWidth, KitScreenHeight);
    ClearScreen(nullptr);
    SetBrightness(127, 127, 127);
    DrawImage(0, 0, BackImage, 0);
    SetBrightness(255, 255, 255);
    EXPECT_TRUE(Region(0, 300, KitScreenWidth, KitScreenHeight) == drawn)
        << "below the title picture: only the darkened background";
}

TEST_F(Title, DemoStartsSilentlyFifteenSecondsAfterTheFadeInWhateverElseHappens) {
    EnterIdle();
    FromResult = true;
    // 149 frames of 100 ms: the mouse wanders, the right button and keys go
    // down and up, and the left button clicks beside the buttons.
    for (int i = 0; i < 149; i++) {
        MenuInput input;
        input.mouseX = (i * 37) % 640;
        input.mouseY = 430 + i % 40;
        if (i % 5 == 1) input.buttons = 2;
        if (i % 7 == 2) input.key = i % 2 ? DIK_SPACE : DIK_ESCAPE;
        if (i % 11 == 3) input = ClickAt(220, 320);  // between two buttons
        ASSERT_EQ(Frame(100, input), Effects{}) << i;
        ASSERT_EQ(TitleFade.phase, 0) << i;
    }
    EXPECT_EQ(IdleTimer, 14900);
    Frame(99);
    EXPECT_EQ(TitleFade.phase, 0) << "14999 ms";
    EXPECT_EQ(Frame(1), Effects{}) << "the demo starts without the button sound";
    EXPECT_EQ(TitleFade.phase, 2);
    EXPECT_EQ(TitleChoice, ScenePlaySetupDemo);
    EXPECT_FALSE(FromResult);
    Frame(500);
    for (const TitleButtonCase& button : TitleButtonCases) {
        EXPECT_EQ(ButtonShown(button.left, button.top), -1);
    }
    Frame(500);
    EXPECT_EQ(GetScene(), ScenePlaySetupDemo);
}

TEST_F(Title, NoButtonIsHighlightedWhileTheDemoFadesIn) {
    EnterIdle();
    Frame(15000);
    ASSERT_EQ(TitleChoice, ScenePlaySetupDemo);
    // The fade-out's first frame is drawn at full brightness.
    for (const TitleButtonCase& button : TitleButtonCases) EXPECT_EQ(ButtonShown(button.left, button.top), 0);
}

TEST_F(Title, AMissedClickPutsTheIdleTestOffByItsFrame) {
    EnterIdle();
    Idle(14000);
    EXPECT_EQ(Frame(1500, ClickAt(10, 10)), Effects{});
    EXPECT_EQ(TitleFade.phase, 0) << "no look at the limit in a frame with a fresh press";
    EXPECT_EQ(IdleTimer, 15500);
    EXPECT_TRUE(HintReads(" 1")) << "(15000 - 15500) / 1000 + 1";
    Frame(16, ClickAt(10, 10));  // still held: not a fresh press
    EXPECT_EQ(TitleChoice, ScenePlaySetupDemo);
}

TEST_F(Title, HintCountsFromSixteenDownToOne) {
    InitTitle();
    Frame(999);
    EXPECT_FALSE(HintReads("16")) << "no hint during the fade-in";
    struct Step {
        int dt;
        int idle;  // IdleTimer after the frame
        const char* count;
    };
    const Step steps[] = {
        {1, 0, "16"},        // the frame in which the fade-in ends
        {1, 1, "15"},     {999, 1000, "15"}, {1, 1001, "14"}, {999, 2000, "14"},
        {7000, 9000, " 7"}, {5001, 14001, " 1"}, {998, 14999, " 1"},
    };
    for (const Step& step : steps) {
        Frame(step.dt);
        ASSERT_EQ(IdleTimer, step.idle);
        EXPECT_TRUE(HintReads(step.count)) << "IdleTimer " << step.idle;
    }
}

TEST_F(Title, InactiveWindowTakesNoClickButTheDemoStillStarts) {
    EnterIdle();
    MenuInput click = ClickAt(125, 320);
    click.active = false;
    EXPECT_EQ(Frame(16, click), Effects{});
    EXPECT_EQ(TitleChoice, SceneTitle);
    MenuInput away;
    away.active = false;
    Frame(14984, away);
    EXPECT_EQ(TitleChoice, ScenePlaySetupDemo);
}

TEST_F(Title, IdleFrameMatchesItsReference) {
    EnterIdle();
    Frame(2500);
    ExpectFrameMatchesReference("title_idle");
}

TEST_F(Title, WorksWithoutItsPicture) {
    TitleImage = -1;
    EnterIdle();
    Idle();
    EXPECT_EQ(Frame(16, ClickAt(320, 400)), Effects{SoundButtonPress});
    EXPECT_EQ(TitleChoice, SceneBonusSetup);
}

TEST_F(Title, ALongStallDoesNotWrapTheClocks) {
    InitTitle();
    Frame(0x7FFFFFFF);
    EXPECT_EQ(TitleFade.phase, 0);
    Frame(0x7FFFFFFF, ClickAt(10, 10));
    Frame(0x7FFFFFFF, ClickAt(10, 10));
    EXPECT_EQ(IdleTimer, 0x7FFFFFFF) << "held at the top, not wrapped";
    EXPECT_EQ(TitleChoice, ScenePlaySetupDemo);
}

}  // namespace
