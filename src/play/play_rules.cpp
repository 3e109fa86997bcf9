// The play scene's rules: set-up for the four modes and one frame of play.
#include "kit/kit.h"
#include "play/ball_layout.h"
#include "play/ball_tree.h"
#include "play/demo.h"
#include "play/play_scene.h"
#include "play/tutorial.h"
#include "shell/input.h"
#include "shell/scene.h"
#include "shell/sound_bank.h"
#include "store/ranking.h"

// What the block holds before any game has been set up.
int BallInterval = 2000;
// In a normal game this counts down to the next ball. In the tutorial and demo it is recomputed
// from ModeClock on each frame while play lasts.
int NextBallTimer = 2000;
int EndState = -1;
int Countdown = 3999;
int BallsAdded = 0;
int Score = 0;
int ModeClock = 0;
// Phase 1 fades in, phase 2 fades out and then leaves the scene, and 0 means no fade is running.
FadePhase PlayFade = {0, 0};
bool Paused = false;
int HiScore = 0;
bool PracticeMode = false;
bool TutorialMode = false;
bool DemoMode = false;
// Set by the pause menu, so the fade-out of a normal game goes to the title instead of the result
// screen.
bool QuitToTitle = false;
bool TutorialPaused = false;
int EndTimer = 0;
// The score handed to the result scene when a normal game fades out.
int ResultScore = 0;

namespace {
constexpr int NormalBallInterval = 2000;
constexpr int LastWait = 5000;
constexpr int CountdownStart = 3999;
constexpr int EndPictureTime = 2000;
constexpr int BallPoints = 50;
constexpr int GameOverHeight = 6;

// The pause menu's buttons (150 x 40; a click counts one pixel beyond the picture).
constexpr int ResumeButtonX = 120;
constexpr int TitleButtonX = 370;
constexpr int MenuButtonY = 180;

// The bounds are inclusive, so the hit area is 151 by 41 pixels.
bool InButton(int x, int y, int left, int top) { return x >= left && x <= left + 150 && y >= top && y <= top + 40; }

bool IsNormalGame() { return !PracticeMode && !TutorialMode && !DemoMode; }

void StartFadeOut() {
    PlayFade.timer = 0;
    PlayFade.phase = 2;
}

// Callers check BallsAdded first, because BallPool holds 100 balls taken in arrival order. Each
// ball is worth 50 points.
void AddNextBall() {
    RequestSoundEffect(SoundAddBall);
    InsertBall(BallPool[BallsAdded]);
    BallsAdded += 1;
    Score += BallPoints;
}

void ClearGame() {
    RequestSoundEffect(SoundClear);
    EndState = GameCleared;
    EndTimer = EndPictureTime;
}

// Returns true when the fade took the whole frame.
bool RunFade(int dt) {
    // Each call adds dt and takes the frame until the timer passes PlayFadeDuration. The frame
    // that passes it is taken too, so play resumes on the next frame.
    if (PlayFade.phase == 0) return false;
    PlayFade.timer += dt;
    if (PlayFade.timer <= PlayFadeDuration) return true;
    PlayFade.timer = PlayFadeDuration;
    // A finished fade-out goes to the title for practice, tutorial, demo or a quit from the pause
    // menu. Otherwise it goes to the result screen with the score.
    if (PlayFade.phase == 2) {
        PlayMusic(0);
        if (PracticeMode || TutorialMode || DemoMode || QuitToTitle) {
            SetScene(SceneTitleSetup);
        } else {
            ResultScore = Score;
            SetScene(SceneResultSetup);
        }
        return true;
    }
    // The first countdown picture appears with the end of the fade-in.
    if (!PracticeMode && !TutorialMode) RequestSoundEffect(SoundCountNumber);
    PlayFade.phase = 0;
    return true;
}

// Returns true while the countdown takes the frame.
bool RunCountdown(int dt) {
    if (Countdown <= 0) return false;
    int previous = Countdown;
    Countdown = previous - dt;
    // A sound plays whenever the count drops into a new thousand. From 3999, the drops below 3000
    // and 2000 play the number sound, and the drop below 1000 plays the go sound. Values from -999
    // to 999 all divide to 0, so passing zero adds no sound.
    if (previous / 1000 != Countdown / 1000) {
        RequestSoundEffect(Countdown < 1000 ? SoundCountGo : SoundCountNumber);
    }
    if (Countdown < 0) Countdown = 0;
    // Only a demo can be left during its countdown. The fade-out takes over from the next frame,
    // because RunFade runs first.
    if (DemoMode && GetKeyCount(DIK_ESCAPE) == 1) {
        RequestSoundEffect(SoundReturn);
        StartFadeOut();
    }
    return true;
}

void RunEscape() {
    // Normal and practice games ignore Escape once they have ended, while the tutorial and demo
    // can always be left.
    if ((IsNormalGame() || PracticeMode) && EndState != StillPlaying) return;
    if (GetKeyCount(DIK_ESCAPE) != 1) return;
    if (IsNormalGame()) {
        RequestSoundEffect(SoundPause);
        Paused = !Paused;
    } else {
        RequestSoundEffect(SoundReturn);
        StartFadeOut();
    }
}

void RunPauseMenu() {
    if (GetLeftButtonCount() != 1) return;
    int x = GetMouseX();
    int y = GetMouseY();
    if (InButton(x, y, ResumeButtonX, MenuButtonY)) {
        RequestSoundEffect(SoundPause);
        Paused = false;
    } else if (InButton(x, y, TitleButtonX, MenuButtonY)) {
        RequestSoundEffect(SoundReturn);
        QuitToTitle = true;
        StartFadeOut();
    }
}

void RunPlayerRotations() {
    // The left button raises the clicked ball's right child and the right button its left child.
    // Both can act in the same frame.
    if (GetLeftButtonCount() == 1) {
        int key = FindBallAt(GetMouseX(), GetMouseY());
        if (key >= 0 && RotateBall(key, 1)) RequestSoundEffect(SoundRotate);
    }
    if (GetRightButtonCount() == 1) {
        int key = FindBallAt(GetMouseX(), GetMouseY());
        if (key >= 0 && RotateBall(key, 0)) RequestSoundEffect(SoundRotate);
    }
}

void RunBallArrival(int dt) {
    if (PracticeMode) {
        if (GetKeyCount(DIK_SPACE) == 1) {
            if (BallsAdded <= BallCount - 1) {
                AddNextBall();
            } else {
                ClearGame();
            }
        }
        return;
    }
    if (TutorialMode || DemoMode) {
        // Judged by the clock as it stood before this frame's advance. 64-bit:
        // the product cannot overflow whatever the count.
        if (static_cast<long long>(ModeClock) >= (static_cast<long long>(BallsAdded) + 1) * NormalBallInterval) {
            if (BallsAdded <= BallCount - 1) {
                AddNextBall();
            } else {
                ClearGame();
            }
        }
        return;
    }
    NextBallTimer -= dt;
    // Space brings the next ball early, and the timer then restarts at the full interval, whatever
    // was left of it.
    bool due = NextBallTimer <= 0 || GetKeyCount(DIK_SPACE) == 1;
    if (!due) return;
    if (BallsAdded <= BallCount - 1) {
        AddNextBall();
        if (BallsAdded <= BallCount - 1) {
            NextBallTimer = NormalBallInterval;
        } else {
            // After the hundredth ball, a longer wait runs before the clear.
            BallInterval = LastWait;
            NextBallTimer = LastWait;
        }
    } else if (NextBallTimer <= 0) {
        // Space cannot shorten the last wait.
        ClearGame();
    }
}

void RunBallsAndMatches(int dt) {
    // Layout must come before RemoveMatches, which starts each fall from a root's laid-out
    // targetY.
    AdvanceBallTimers(dt);
    AdvanceScorePopups(dt);
    LayoutTree();
    int points = RemoveMatches();
    if (points > 0) RequestSoundEffect(SoundDrop);
    Score += points;
    // Measured after this frame's matches have gone.
    if (EndState == StillPlaying && TreeHeight() >= GameOverHeight) {
        RequestSoundEffect(SoundBomb);
        EndState = GameOver;
        EndTimer = EndPictureTime;
    }
}

void RunScriptClock(int dt, void (*advanceCursor)(int), int (*runEvents)(int)) {
    // The script clocks stop at the top of the int range instead of wrapping.
    ModeClock = SaturatingAdd(ModeClock, dt);
    // This keeps the timer in step with the clock: at ModeClock 4500 it reads 2000 - 500 = 1500.
    if (EndState == StillPlaying) NextBallTimer = NormalBallInterval - ModeClock % NormalBallInterval;
    advanceCursor(dt);
    if (runEvents(ModeClock) != 0) StartFadeOut();
}

// The tutorial and demo end only through their scripts. Other modes fade out once EndTimer runs
// down after a game over or a clear.
void RunEndingAndClocks(int dt) {
    if (TutorialMode) {
        RunScriptClock(dt, AdvanceTutorialCursor, RunTutorialEvents);
    } else if (DemoMode) {
        RunScriptClock(dt, AdvanceDemoCursor, RunDemoEvents);
    } else if (EndState != StillPlaying) {
        EndTimer -= dt;
        if (EndTimer <= 0) StartFadeOut();
    }
}
}  // namespace

void InitPlay(int mode) {
    ResetBalls();
    BallInterval = NormalBallInterval;
    NextBallTimer = NormalBallInterval;
    BallsAdded = 0;
    Score = 0;
    EndState = StillPlaying;
    ModeClock = 0;
    PlayFade.phase = 1;
    PlayFade.timer = 0;
    // Zero skips the countdown; only the normal and demo cases set it.
    Countdown = 0;
    Paused = false;
    PlayMusic(1);
    switch (mode) {
        case NormalGame:
            LoadRanking();
            HiScore = RankingData.entries[0].score;
            Countdown = CountdownStart;
            PracticeMode = TutorialMode = DemoMode = QuitToTitle = false;
            break;
        case PracticeGame:
            PracticeMode = true;
            TutorialMode = DemoMode = false;
            break;
        case TutorialGame:
            StartTutorial();
            PracticeMode = DemoMode = false;
            TutorialMode = true;
            TutorialPaused = false;
            break;
        case DemoGame:
            LoadRanking();
            HiScore = RankingData.entries[0].score;
            StartDemo();
            RunDemoEvents(0);  // the events at time 0 take effect before the countdown
            Countdown = CountdownStart;
            PracticeMode = TutorialMode = false;
            DemoMode = true;
            break;
        default:
            break;
    }
}

// Order matters here. A running fade or countdown takes the whole frame, a pause stops everything
// after the menu, and the balls keep moving after the game has ended.
void UpdatePlay(int dt) {
    if (RunFade(dt)) return;
    if (RunCountdown(dt)) return;
    if (TutorialMode) {
        // The frame that halts the tutorial still runs with its time; the one
        // that resumes it runs with none.
        if (TutorialPaused) dt = 0;
        if (GetLeftButtonCount() == 1) {
            TutorialPaused = !TutorialPaused;
            RequestSoundEffect(SoundPause);
        }
    }
    RunEscape();
    if (Paused) {
        RunPauseMenu();
        return;
    }
    // Player rotations happen only in normal and practice games while play lasts. In the tutorial,
    // the left button toggles its pause instead.
    if ((IsNormalGame() || PracticeMode) && EndState == StillPlaying) RunPlayerRotations();
    if (EndState == StillPlaying) RunBallArrival(dt);
    RunBallsAndMatches(dt);
    RunEndingAndClocks(dt);
}
