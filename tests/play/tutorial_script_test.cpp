// The committed tutorial, headless from its start to its end: the same game at
// any frame rate, every scripted click rotating, and its screen as a reference
// frame.
#include "common/reference_image.h"
#include "demo_recorder/replay.h"
#include "play/tutorial.h"
#include "play_fixture.h"

namespace {

class TutorialScript : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        LoadTutorialScript();  // data/tutorial_script.txt, over the quiet scripts
    }
};

TEST_F(TutorialScript, PlaysToItsEndTheSameAtAnyFrameRate) {
    int clicks = 0;
    int texts = 0;
    for (const TutorialEvent& e : TutorialEvents) {
        clicks += e.kind == TutorialClickEvent ? 1 : 0;
        texts += e.kind == TutorialTextEvent && e.line[0][0] != 0 ? 1 : 0;
    }
    EXPECT_GE(clicks, 3);
    EXPECT_GE(texts, 8);
    ReplayOutcome first = ReplayTutorial([](int) { return 16; });
    EXPECT_TRUE(first.ended);
    EXPECT_GE(first.endClock, texts * 6000) << "about six seconds or more per screen";
    EXPECT_EQ(first.rotations, clicks) << "every scripted click rotates";
    EXPECT_EQ(first.endState, GameOver) << "the red line is reached for real";
    ASSERT_EQ(first.drops.size(), 2u);
    EXPECT_EQ(first.drops[0], 4) << "a triple falls with its subtree";
    EXPECT_GE(first.drops[1], 10) << "a big drop";
    for (int dt : {1, 33, 149}) {
        ReplayOutcome o = ReplayTutorial([dt](int) { return dt; });
        EXPECT_EQ(DescribeOutcome(o), DescribeOutcome(first)) << dt << " ms";
        EXPECT_EQ(o.rotations, clicks) << dt << " ms";
    }
    ReplayOutcome jittered = ReplayTutorial(JitteredFrameTimes(5, 1, 149));
    EXPECT_EQ(DescribeOutcome(jittered), DescribeOutcome(first));
}

TEST_F(TutorialScript, ReferenceFrameDuringTheBigDrop) {
    InitPlay(TutorialGame);
    SkipFadeIn();
    while (ModeClock < 42400) Frame(50);
    // The left click on the green ball: its branch falls, the mouse shows the
    // left button.
    ASSERT_EQ(TutorialCursor.buttonFrame, 1);
    ExpectFrameMatchesReference("tutorial_screen");
}

}  // namespace
