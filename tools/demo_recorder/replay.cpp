/*
 * Runs the game's play scene headless. A demo or the tutorial starts through InitPlay with the
 * kit's random source replaced, and the source is reset right after. RunPlay then steps UpdatePlay
 * with the given frame times, counts rotate-sound starts and new score popups frame by frame, and
 * reads the game's globals into a ReplayOutcome.
 */
#include "demo_recorder/replay.h"

#include <cmath>
#include <cstdio>

#include "kit/kit.h"
#include "kit/kit_headless.h"
#include "play/ball_tree.h"
#include "play/demo.h"
#include "play/play_scene.h"
#include "play/tutorial.h"
#include "shell/input.h"
#include "shell/sound_bank.h"

namespace {
// Every draw of the range 0..9 answers the demo's index, the others 0. The
// shuffles' draws do not matter: the demo puts its own keys and colours on
// every ball.
int PickDemo(int max, void* context) { return max == DemoCount - 1 ? *static_cast<int*>(context) : 0; }

// The number of balls of a drop worth these points: (n - 2)^2 * 10.
int DropBalls(int points) { return 2 + int(std::lround(std::sqrt(points / 10.0))); }

// Counts start events (kind 0) for the handle in the headless sound log, which RunPlay clears each
// recorded frame, so the count is per frame.
int SoundHandleStarts(int handle) {
    int n = 0;
    for (int i = 0; i < KitHeadlessSoundEventCount(); i++) {
        const KitSoundEvent& e = KitHeadlessSoundEvents()[i];
        if (e.kind == 0 && e.handle == handle) n++;
    }
    return n;
}

// The frame counter runs on from the fade-in and countdown into play, so times sees one sequence
// of frame indexes. Outcome fields are collected only in the second loop.
ReplayOutcome RunPlay(const FrameTimes& times, int maxClock) {
    ReplayOutcome out;
    int frame = 0;
    int popups = 0;
    KitHeadlessClearKeys();
    KitHeadlessSetMouse(600, 10, 0);
    // Through the fade-in and the countdown, with the same frame times.
    while (PlayFade.phase == 1 || Countdown > 0) {
        PollKeyboard();
        PollMouse();
        UpdatePlay(times(frame++));
        PlayRequestedSoundEffects();
    }
    while (PlayFade.phase == 0 && ModeClock <= maxClock) {
        // Clears the log first so SoundHandleStarts counts only this frame's starts.
        KitHeadlessClearSoundEvents();
        PollKeyboard();
        PollMouse();
        UpdatePlay(times(frame++));
        PlayRequestedSoundEffects();
        out.rotations += SoundHandleStarts(GetSoundEffectHandle(SoundRotate));
        // popups carries over between frames, so each popup slot with a duration is converted
        // once, in slot order; a popup of 90 points gives 2 + 3 = 5 balls.
        for (; popups < ScorePopupCount && ScorePopups[popups].duration > 0; popups++) {
            out.drops.push_back(DropBalls(ScorePopups[popups].score));
        }
    }
    // Leaving the loop through maxClock, with no fade-out begun, leaves ended false.
    out.ended = PlayFade.phase == 2;
    out.endClock = ModeClock;
    out.score = Score;
    out.balls = BallsAdded;
    out.endState = EndState;
    return out;
}

// Counts click events among the first upTo events, never past DemoEventCount.
int CountClicks(const DemoEvent* events, int upTo) {
    int n = 0;
    for (int i = 0; i < upTo && i < DemoEventCount; i++) n += events[i].kind == DemoClickEvent ? 1 : 0;
    return n;
}
}  // namespace

// Each frame's time is a mix of the seed and the frame index alone, so it does not depend on
// earlier calls and repeats exactly. Example: lo 16 and hi 33 give the 18 values 16..33; hi must
// not be below lo.
FrameTimes JitteredFrameTimes(uint32_t seed, int lo, int hi) {
    return [seed, lo, hi](int frame) {
        uint32_t x = seed ^ (uint32_t(frame) * 0x9e3779b9u);
        x ^= x >> 16;
        x *= 0x7feb352du;
        x ^= x >> 15;
        x *= 0x846ca68bu;
        x ^= x >> 16;
        return lo + int(x % uint32_t(hi - lo + 1));
    };
}

ReplayOutcome ReplayDemo(int index, const FrameTimes& times, int maxClock) {
    int pick = index;
    // pick is read only during InitPlay, and the source is reset before play so later draws use
    // the default.
    KitSetRandomSource(PickDemo, &pick);
    InitPlay(DemoGame);
    KitSetRandomSource(nullptr, nullptr);
    ReplayOutcome out = RunPlay(times, maxClock);
    out.clicks = CountClicks(DemoEvents[CurrentDemo], DemoCursor.nextEvent);
    // When the game picked another demo, ended is cleared so the replay counts as failed.
    if (CurrentDemo != index) out.ended = false;
    return out;
}

ReplayOutcome ReplayTutorial(const FrameTimes& times, int maxClock) {
    // Every draw during the tutorial's start answers 0.
    KitSetRandomSource([](int, void*) { return 0; }, nullptr);
    InitPlay(TutorialGame);
    KitSetRandomSource(nullptr, nullptr);
    ReplayOutcome out = RunPlay(times, maxClock);
    for (int i = 0; i < TutorialCursor.nextEvent && i < TutorialEventCount; i++) {
        out.clicks += TutorialEvents[i].kind == TutorialClickEvent ? 1 : 0;
    }
    return out;
}

std::string DescribeOutcome(const ReplayOutcome& o) {
    std::string s = "score " + std::to_string(o.score) + " balls " + std::to_string(o.balls) + " end " +
                    std::to_string(o.endState) + " drops ";
    for (size_t i = 0; i < o.drops.size(); i++) s += (i ? "," : "") + std::to_string(o.drops[i]);
    if (o.drops.empty()) s += "-";
    return s;
}
