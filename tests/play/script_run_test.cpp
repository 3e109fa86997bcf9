// The scripted modes at run time: events on their clocks, the cursor, clicks
// that rotate like a player's, the tutorial's pause and mouse picture, the
// demo's random choice and its guard at the end of its table.
#include <algorithm>
#include <climits>
#include <vector>

#include "play/demo.h"
#include "play/lerp.h"
#include "play/tutorial.h"
#include "play_fixture.h"
#include "shell/scene.h"

namespace {

using Effects = std::set<int>;

// Drives the play mode frame by frame through PlayFixture, with helpers that build tutorial tables
// directly instead of loading files.
class ScriptRun : public PlayFixture {
protected:
    // Three balls: 50 (root), 30 left, 70 right, arriving at 2, 4 and 6 s.
    static void ThreeBallTutorial(const std::vector<TutorialEvent>& events) {
        TutorialBalls[0] = {50, 0};
        TutorialBalls[1] = {30, 1};
        TutorialBalls[2] = {70, 2};
        // Slots after the given events wait for ever, so the script is not over.
        for (int i = 0; i < TutorialEventCount; i++) TutorialEvents[i] = Event(INT_MAX, TutorialOtherEvent);
        // The given events overwrite the first slots in order, and the slots after them keep the
        // never-due filler.
        for (size_t i = 0; i < events.size(); i++) TutorialEvents[i] = events[i];
    }

    // The event is value-initialised, so its text lines are empty and only the five numbers are
    // set.
    static TutorialEvent Event(int time, int kind, int a = 0, int b = 0, int c = 0) {
        TutorialEvent e{};
        e.time = time;
        e.kind = kind;
        e.a = a;
        e.b = b;
        e.c = c;
        return e;
    }

    static void CursorAt(const ScriptCursor& cursor, int* x, int* y) { ScriptCursorPoint(cursor, x, y); }

    // Runs frames of dt until the tutorial clock reaches the time.
    void RunTo(int clock, int dt = 50) {
        while (ModeClock + dt <= clock && PlayFade.phase == 0) Frame(dt);
        // After the whole steps of dt, one shorter frame puts the clock exactly on the target;
        // RunTo(8999) from 8950 ends with a 49 ms frame. The loop stops once a fade begins, and
        // the assertion then reports a clock that fell short.
        if (ModeClock < clock) Frame(clock - ModeClock);
        ASSERT_EQ(ModeClock, clock) << "the clock stopped early";
    }
};

TEST_F(ScriptRun, TutorialTextCursorClickAndEnd) {
    TutorialEvent text = Event(0, TutorialTextEvent);
    std::strcpy(text.line[0], "one");
    std::strcpy(text.line[1], "two");
    // The script shows text at 0, moves to (320, 30) over 400 ms from 6100, left-clicks at 6700
    // and ends at 9000.
    ThreeBallTutorial({text, Event(6100, TutorialCursorEvent, 320, 30, 400), Event(6700, TutorialClickEvent, 1),
                       Event(9000, TutorialEndEvent)});
    InitPlay(TutorialGame);
    EXPECT_EQ(TutorialText[0][0], 0) << "the text is emptied at the start";
    SkipFadeIn();
    // A zero-length frame runs the events due at time 0, which fills the text.
    Frame(0);
    EXPECT_STREQ(TutorialText[0], "one");
    EXPECT_STREQ(TutorialText[1], "two");
    EXPECT_STREQ(TutorialText[2], "");
    RunTo(6100);
    int x = 0, y = 0;
    CursorAt(TutorialCursor, &x, &y);
    EXPECT_EQ(x, ScriptCursorRestX) << "a move advances from the frame after its event";
    EXPECT_EQ(y, ScriptCursorRestY);
    // After 200 of the move's 400 ms the point lies half-way from the rest point to the target, as
    // Lerp gives it.
    Frame(200);
    CursorAt(TutorialCursor, &x, &y);
    EXPECT_EQ(x, Lerp(350, 320, 200, 400));
    EXPECT_EQ(y, Lerp(150, 30, 200, 400));
    RunTo(6650);
    // By 6650 all three balls, due at 2, 4 and 6 s, have arrived, so the click finds a full tree.
    ASSERT_EQ(BallsAdded, 3);
    ASSERT_EQ(TreeRoot->key, 50);
    Effects effects = Frame(50);  // the click at 6700
    EXPECT_EQ(effects.count(SoundRotate), 1u);
    EXPECT_EQ(TreeRoot->key, 70) << "a left click raises the right child";
    // Picture 1 shows the left button, matching the click's button number.
    EXPECT_EQ(TutorialCursor.buttonFrame, 1);
    Frame(200);
    EXPECT_EQ(TutorialCursor.buttonFrame, 1) << "shown for 200 ms";
    Frame(1);
    EXPECT_EQ(TutorialCursor.buttonFrame, 0);
    // At 8999 the end event is not yet due; the 1 ms frame that reaches 9000 runs it.
    RunTo(8999);
    EXPECT_EQ(PlayFade.phase, 0);
    Frame(1);
    EXPECT_EQ(PlayFade.phase, 2) << "the end event starts the fade-out";
    // The scene is set so its change at the end of the fade can be observed; a frame longer than
    // the fade leads to the title set-up.
    SetScene(ScenePlay);
    Frame(1001);
    EXPECT_EQ(GetScene(), SceneTitleSetup);
}

TEST_F(ScriptRun, TutorialPauseHaltsClockCursorAndAnimations) {
    // The move runs from the rest point to (100, 400) over 1000 ms from 1900. At 2100 it is 200 ms
    // in, and the first ball, due at 2 s, is rising.
    ThreeBallTutorial({Event(1900, TutorialCursorEvent, 100, 400, 1000)});
    InitPlay(TutorialGame);
    SkipFadeIn();
    RunTo(2100);  // the first ball is rising, the cursor moving
    FrameInput click;
    click.buttons = 1;
    // Pressing button 1 in the tutorial pauses it, with SoundPause as the frame's only effect.
    EXPECT_EQ(Frame(20, click), Effects{SoundPause});
    ASSERT_TRUE(TutorialPaused);
    int x0 = 0, y0 = 0;
    CursorAt(TutorialCursor, &x0, &y0);
    int clock = ModeClock;
    int rise = BallPool[0].moveElapsed;
    ASSERT_LT(rise, BallPool[0].moveDuration);
    // Three seconds of paused frames must freeze the clock, the cursor and the rise. The ball due
    // at 4 s must not arrive, because the frozen clock never reaches it.
    for (int i = 0; i < 30; i++) Frame(100);
    int x1 = 0, y1 = 0;
    CursorAt(TutorialCursor, &x1, &y1);
    EXPECT_EQ(ModeClock, clock);
    EXPECT_EQ(x1, x0);
    EXPECT_EQ(y1, y0);
    EXPECT_EQ(BallPool[0].moveElapsed, rise);
    EXPECT_EQ(BallsAdded, 1) << "no ball arrives while halted";
    Idle();
    // The resuming frame's 30 ms is not added; only the next frame advances both the clock and the
    // rise by 30.
    Frame(30, click);  // resumes, with no time
    EXPECT_FALSE(TutorialPaused);
    EXPECT_EQ(ModeClock, clock);
    Frame(30);
    EXPECT_EQ(ModeClock, clock + 30);
    EXPECT_EQ(BallPool[0].moveElapsed, rise + 30);
}

TEST_F(ScriptRun, ClickInTheFrameOfItsMoveHitsWhereTheMoveBegan) {
    // The cursor stands on the root after a first move; a second move and a
    // click fall due in one frame: the click still hits the root.
    ThreeBallTutorial({Event(2100, TutorialCursorEvent, 320, 30, 0), Event(6400, TutorialCursorEvent, 213, 80, 300),
                       Event(6400, TutorialClickEvent, 2)});
    InitPlay(TutorialGame);
    SkipFadeIn();
    // The zero-duration move at 2100 has already put the cursor on the root at (320, 30).
    RunTo(6350);
    int x = 0, y = 0;
    CursorAt(TutorialCursor, &x, &y);
    ASSERT_EQ(x, 320) << "a move of duration 0 is on its target at once";
    Frame(50);
    EXPECT_EQ(TreeRoot->key, 30) << "a right click on the root raises its left child";
}

TEST_F(ScriptRun, AMoveThatStartsDuringAnotherStartsFromThePointReached) {
    // The first move runs 1000 ms from 1000. The second starts at 1500, half-way through the
    // first, and at 2000 it is half-way through itself.
    ThreeBallTutorial({Event(1000, TutorialCursorEvent, 100, 400, 1000), Event(1500, TutorialCursorEvent, 600, 100, 1000)});
    InitPlay(TutorialGame);
    SkipFadeIn();
    RunTo(2000);  // half-way through the second move
    int x = 0, y = 0;
    CursorAt(TutorialCursor, &x, &y);
    // The turning point lies 500 of the first move's 1000 ms along its path from the rest point.
    const int turnX = Lerp(ScriptCursorRestX, 100, 500, 1000), turnY = Lerp(ScriptCursorRestY, 400, 500, 1000);
    EXPECT_EQ(x, Lerp(turnX, 600, 500, 1000));
    EXPECT_EQ(y, Lerp(turnY, 100, 500, 1000));
}

TEST_F(ScriptRun, TutorialClickWithoutAButtonOrOnNothing) {
    ThreeBallTutorial({Event(6100, TutorialCursorEvent, 320, 30, 0), Event(6200, TutorialClickEvent, 1),
                       Event(6500, TutorialClickEvent, 3), Event(6600, TutorialCursorEvent, 600, 20, 0),
                       Event(6700, TutorialClickEvent, 2), Event(6800, TutorialClickEvent, 3)});
    InitPlay(TutorialGame);
    SkipFadeIn();
    // A zero-duration move puts the cursor on the root at 6100, and the left click at 6200 shows
    // picture 1.
    RunTo(6200);
    EXPECT_EQ(TutorialCursor.buttonFrame, 1);
    RunTo(6500);
    // Button 3 restarts the click display but shows no button of its own.
    EXPECT_EQ(TutorialCursor.buttonFrame, 0);
    EXPECT_EQ(TutorialCursor.clickTimer, 0);
    const Ball* root = TreeRoot;
    Effects effects;
    // Effects are gathered over every frame up to 6700. The cursor jumps to the empty place (600,
    // 20) at 6600 and right-clicks there at 6700.
    while (ModeClock < 6700) {
        Effects e = Frame(50);
        effects.insert(e.begin(), e.end());
    }
    // A right click shows picture 2 even when it hits no ball.
    EXPECT_EQ(TutorialCursor.buttonFrame, 2);
    EXPECT_EQ(TreeRoot, root) << "a click on an empty place rotates nothing";
    EXPECT_EQ(effects.count(SoundRotate), 0u);
    // Button 3 while the right button shows: the picture stays as it was, for
    // 200 ms from this click.
    RunTo(6800);
    EXPECT_EQ(TutorialCursor.buttonFrame, 2);
    EXPECT_EQ(TutorialCursor.clickTimer, 0);
    RunTo(7000);
    EXPECT_EQ(TutorialCursor.buttonFrame, 2);
    // The button-3 click at 6800 restarted the 200 ms, so the picture lasts through 7000 and is
    // gone 1 ms later.
    Frame(1);
    EXPECT_EQ(TutorialCursor.buttonFrame, 0);
}

TEST_F(ScriptRun, TutorialOverAfterItsLastEventAndNeverReadsBeyond) {
    // No end event: every slot a cursor event at 100 ms, so the script is
    // over once the hundredth has run.
    ThreeBallTutorial({});
    for (int i = 0; i < TutorialEventCount; i++) TutorialEvents[i] = Event(100, TutorialCursorEvent, i, i, 0);
    InitPlay(TutorialGame);
    SkipFadeIn();
    // At 50 ms nothing is due. The frame reaching 100 runs all hundred events at once, and the
    // last one sets targetX to 99.
    Frame(50);
    EXPECT_EQ(PlayFade.phase, 0);
    Frame(50);
    EXPECT_EQ(PlayFade.phase, 2);
    EXPECT_EQ(TutorialCursor.nextEvent, TutorialEventCount);
    EXPECT_EQ(TutorialCursor.targetX, 99);
    // Called again past the table, it reports the end again.
    EXPECT_EQ(RunTutorialEvents(INT_MAX), 1);
    EXPECT_EQ(TutorialCursor.nextEvent, TutorialEventCount);
}

TEST_F(ScriptRun, EmptyScriptEndsInTheFirstFrame) {
    // The zeroed table holds a hundred events, all due at time 0, so they all run in the first
    // frame and leave no slot to wait for.
    std::memset(TutorialEvents, 0, sizeof TutorialEvents);
    InitPlay(TutorialGame);
    SkipFadeIn();
    Frame(16);
    EXPECT_EQ(PlayFade.phase, 2);
}

TEST_F(ScriptRun, MouseButtonPictureCarriesIntoTheNextTutorial) {
    // The right-button click at 100 is followed by the end at 150, so the fade begins while
    // picture 2 is still within its 200 ms.
    ThreeBallTutorial({Event(100, TutorialClickEvent, 2), Event(150, TutorialEndEvent)});
    InitPlay(TutorialGame);
    SkipFadeIn();
    Frame(150);
    ASSERT_EQ(PlayFade.phase, 2);
    EXPECT_EQ(TutorialCursor.buttonFrame, 2);
    ThreeBallTutorial({});  // a script without clicks
    InitPlay(TutorialGame);
    // InitPlay for the next tutorial leaves buttonFrame as it was, so the picture carries over
    // until its timer runs out.
    EXPECT_EQ(TutorialCursor.buttonFrame, 2);
    SkipFadeIn();
    Frame(200);
    EXPECT_EQ(TutorialCursor.buttonFrame, 2);
    Frame(1);
    EXPECT_EQ(TutorialCursor.buttonFrame, 0) << "after the rest of its 200 ms";
}

// Records the max of every random draw, and the answer the 397th draw gives.
struct DrawLog {
    std::vector<int> maxima;
    int answerForDemo = 0;
};

TEST_F(ScriptRun, DemoChosenByTheDrawAfterTheTwoShuffles) {
    for (int d = 0; d < DemoCount; d++) {
        // Demo d's seeds have keys 1000 * d + i and colour d % 4, so the balls in play reveal
        // which demo was chosen.
        for (int i = 0; i < BallCount; i++) DemoBalls[d][i] = {1000 * d + i, d % 4};
    }
    for (int choice : {0, 6, 9}) {
        DrawLog log;
        log.answerForDemo = choice;
        // The source answers 0 to every draw except the 397th, which returns the chosen demo
        // number.
        KitSetRandomSource(
            [](int max, void* context) {
                DrawLog* l = static_cast<DrawLog*>(context);
                l->maxima.push_back(max);
                return l->maxima.size() == 397 ? l->answerForDemo : 0;
            },
            &log);
        InitPlay(DemoGame);
        // A source that returns 0 is put back before log goes out of scope, because the first
        // lambda writes through its address.
        KitSetRandomSource([](int, void*) { return 0; }, nullptr);
        // The set-up's reset and StartDemo's own, 198 draws each, then the demo.
        ASSERT_EQ(log.maxima.size(), 397u);
        // The draws at 198 and 297 have max 99, and those at 296 and 395 have max 1. StartDemo's
        // 198 draws therefore fall into two runs that start at 99 and end at 1.
        EXPECT_EQ(log.maxima[198], 99);
        EXPECT_EQ(log.maxima[296], 1);
        EXPECT_EQ(log.maxima[297], 99);
        EXPECT_EQ(log.maxima[395], 1);
        EXPECT_EQ(log.maxima[396], 9) << "the demo's draw comes after both shuffles";
        EXPECT_EQ(CurrentDemo, choice);
        // The pool is filled from the chosen demo's seeds in order.
        EXPECT_EQ(BallPool[0].key, 1000 * choice);
        EXPECT_EQ(BallPool[99].key, 1000 * choice + 99);
        EXPECT_EQ(BallPool[99].colour, choice % 4);
        int x = 0, y = 0;
        ScriptCursorPoint(DemoCursor, &x, &y);
        EXPECT_EQ(x, ScriptCursorRestX);
        EXPECT_EQ(y, ScriptCursorRestY);
    }
}

TEST_F(ScriptRun, DemoEventsAtTimeZeroRunBeforeTheCountdown) {
    // Both moves are due at time 0 and run during InitPlay. The second move, to (400, 50) over 500
    // ms, starts from x 40 and does not advance until play frames begin after the countdown.
    DemoEvents[0][0] = {0, DemoCursorEvent, 40, 50, 0};
    DemoEvents[0][1] = {0, DemoCursorEvent, 400, 50, 500};
    DemoEvents[0][2] = {INT_MAX, DemoOtherEvent, 0, 0, 0};
    InitPlay(DemoGame);
    int x = 0, y = 0;
    ScriptCursorPoint(DemoCursor, &x, &y);
    EXPECT_EQ(x, 40) << "the second move has not advanced yet";
    SkipFadeIn();
    SkipCountdown();
    ScriptCursorPoint(DemoCursor, &x, &y);
    EXPECT_EQ(x, 40) << "the cursor stands still through the countdown";
    Frame(250);
    ScriptCursorPoint(DemoCursor, &x, &y);
    EXPECT_EQ(x, Lerp(40, 400, 250, 500));
}

TEST_F(ScriptRun, DemoThatRanAllItsEventsAtSetUpIsOverAtItsFirstFrame) {
    std::memset(DemoEvents, 0, sizeof DemoEvents);  // 2000 jumps to (0, 0) at time 0
    InitPlay(DemoGame);
    // All DemoEventCount events are due at 0, so set-up runs the whole table.
    EXPECT_EQ(DemoCursor.nextEvent, DemoEventCount);
    SkipFadeIn();
    SkipCountdown();
    EXPECT_EQ(PlayFade.phase, 0);
    Frame(16);
    EXPECT_EQ(PlayFade.phase, 2);
    EXPECT_EQ(DemoCursor.nextEvent, DemoEventCount) << "nothing read past the table";
}

TEST_F(ScriptRun, DemoClicksRotateLikeAPlayersOrDoNothing) {
    // The balls are 50 (root), 30 and 70, with colours 0, 1 and 2.
    for (int i = 0; i < 3; i++) DemoBalls[0][i] = {(i == 0) ? 50 : (i == 1 ? 30 : 70), i};
    DemoEvents[0][0] = {6100, DemoCursorEvent, 320, 30, 0};
    DemoEvents[0][1] = {6200, DemoClickEvent, 3, 0, 0};
    DemoEvents[0][2] = {6300, DemoClickEvent, 2, 0, 0};
    DemoEvents[0][3] = {6400, DemoClickEvent, 2, 0, 0};  // the root 30 has no left child
    DemoEvents[0][4] = {6500, DemoEndEvent, 0, 0, 0};
    InitPlay(DemoGame);
    SkipFadeIn();
    SkipCountdown();
    std::vector<Effects> effects;
    while (PlayFade.phase == 0) effects.push_back(Frame(100));
    ASSERT_EQ(ModeClock, 6500);
    EXPECT_EQ(effects[61].count(SoundRotate), 0u) << "button 3";
    EXPECT_EQ(effects[62].count(SoundRotate), 1u);
    EXPECT_EQ(effects[63].count(SoundRotate), 0u) << "no rising child";
    EXPECT_EQ(TreeRoot->key, 30);
}

// A move from the rest point to (INT_MAX, INT_MIN) over INT_MAX ms is advanced by INT_MAX - 1 and
// then INT_MAX. The elapsed time must clamp at INT_MAX, leaving the point on the target. A 2 ms
// move between the extremes is then sampled half-way, where the coordinate difference is larger
// than an int can hold.
TEST(ScriptCursorMath, FarPointsAndLongMovesDoNotOverflow) {
    ScriptCursor cursor{};
    RestScriptCursor(cursor);
    StartScriptCursorMove(cursor, INT_MAX, INT_MIN, INT_MAX);
    AdvanceScriptCursorMove(cursor, INT_MAX - 1);
    AdvanceScriptCursorMove(cursor, INT_MAX);
    EXPECT_EQ(cursor.moveElapsed, INT_MAX);
    int x = 0, y = 0;
    ScriptCursorPoint(cursor, &x, &y);
    EXPECT_EQ(x, INT_MAX);
    EXPECT_EQ(y, INT_MIN);
    StartScriptCursorMove(cursor, INT_MIN, INT_MAX, 2);
    AdvanceScriptCursorMove(cursor, 1);
    ScriptCursorPoint(cursor, &x, &y);
    EXPECT_EQ(x, Lerp(INT_MAX, INT_MIN, 1, 2));
    // SaturatingAdd clamps at both ends instead of wrapping.
    EXPECT_EQ(SaturatingAdd(INT_MAX, 1), INT_MAX);
    EXPECT_EQ(SaturatingAdd(INT_MIN, -1), INT_MIN);
}

}  // namespace

namespace {

class ScriptDraw : public PlayFixture {};

// The box of pixels that differ between two frames: x0, y0, x1, y1 (exclusive).
struct Box {
    // The box starts inverted, with x0 above x1, so the first differing pixel sets it and
    // identical frames leave it empty.
    int x0 = 640, y0 = 480, x1 = 0, y1 = 0;
};

// Compares two 640 by 480 frames stored row by row, y * 640 + x.
Box Difference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    Box box;
    for (int y = 0; y < 480; y++) {
        for (int x = 0; x < 640; x++) {
            if (a[y * 640 + x] == b[y * 640 + x]) continue;
            box.x0 = std::min(box.x0, x);
            box.y0 = std::min(box.y0, y);
            box.x1 = std::max(box.x1, x + 1);
            box.y1 = std::max(box.y1, y + 1);
        }
    }
    return box;
}

// Copies the current 640 by 480 frame so it can be compared after more is drawn.
std::vector<uint32_t> FrameCopy() { return std::vector<uint32_t>(KitFramePixels(), KitFramePixels() + 640 * 480); }

TEST_F(ScriptDraw, DemoCursorHangsFromItsPoint) {
    InitPlay(DemoGame);
    StartScriptCursorMove(DemoCursor, 200, 100, 400);
    // The quarter point is (Lerp(350, 200, 100, 400), Lerp(150, 100, 100, 400)), computed below as
    // x and y.
    AdvanceScriptCursorMove(DemoCursor, 100);  // a quarter of the way from (350, 150)
    int x = Lerp(350, 200, 100, 400), y = Lerp(150, 100, 100, 400);
    ClearScreen(nullptr);
    DrawImage(0, 0, BackImage, 0);
    // Background alone, as the baseline that the cursor drawing is compared against.
    std::vector<uint32_t> plain = FrameCopy();
    DrawDemoCursor();
    Box box = Difference(plain, FrameCopy());
    // The arrow's tip is the picture's top-left pixel, the point a click hits.
    EXPECT_GE(box.x0, x);
    EXPECT_GE(box.y0, y);
    EXPECT_LE(box.x0, x + 1);
    EXPECT_LE(box.y0, y + 1);
    // The changed pixels may begin at most one pixel right of or below the point, and they fit
    // within 20 by 30 from it.
    EXPECT_LE(box.x1, x + 20);
    EXPECT_LE(box.y1, y + 30);
}

TEST_F(ScriptDraw, MousePictureShowsThePressedButton) {
    InitPlay(TutorialGame);
    std::vector<uint32_t> frames[3];
    // The overlay is drawn three times, differing only in buttonFrame 0, 1 and 2, so any
    // difference comes from the button picture.
    for (int button = 0; button < 3; button++) {
        TutorialCursor.buttonFrame = button;
        ClearScreen(nullptr);
        DrawImage(0, 0, BackImage, 0);
        DrawTutorial();
        frames[button] = FrameCopy();
    }
    // Only the mouse at (540, 310), 67 x 100, changes: the left button on the
    // left (its glow reaching a little over the middle), the right one on the
    // right.
    Box left = Difference(frames[0], frames[1]);
    Box right = Difference(frames[0], frames[2]);
    EXPECT_GE(left.x0, 540);
    EXPECT_LE(left.x1, 540 + 40);
    EXPECT_GE(right.x0, 540 + 27);
    EXPECT_LE(right.x1, 540 + 67);
    // Comparing the sums of edges puts the centre of the left button's change left of the right
    // one's.
    EXPECT_LT(left.x0 + left.x1, right.x0 + right.x1);
    EXPECT_GE(left.y0, 310);
    EXPECT_LE(left.y1, 410);
    EXPECT_GE(right.y0, 310);
    EXPECT_LE(right.y1, 410);
}

}  // namespace
