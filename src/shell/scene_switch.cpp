#include "shell/scene.h"

#include "menus/bonus.h"
#include "menus/title.h"
#include "play/ball_draw.h"
#include "play/play_scene.h"
#include "play/demo.h"
#include "play/tutorial.h"
#include "screens/ranking_screen.h"
#include "screens/result.h"
#include "kit/kit.h"
#include "platform/platform_paths.h"
#include "shell/common_images.h"
#include "shell/sound_bank.h"

namespace {
int CurrentScene = SceneLoading;
int SceneElapsed = -1;

// Every data file is opened here, in one frame, in this order; the archive key
// goes first because the first open may already need an archive. The files do
// not change during the pass, so the platform keeps what it found out about
// them (the folders on their way, read-ahead windows) until the pass ends.
// A file that cannot be loaded does not stop the game, which runs on without
// it; the kit names each such file on stderr, so that a game started without
// its data says why its window stays dark.
void RunLoadingScene() {
    PlatformBeginLoadingPass();
    EnableLoadFailureReport(1);
    SetArchiveKey();
    LoadTutorialScript();
    LoadDemos();
    LoadBonusPages();
    LoadSounds();
    LoadCommonImages();
    LoadTitleImage();
    LoadBallImages();
    LoadPlayImages();
    LoadResultImages();
    LoadRankingImage();
    EnableLoadFailureReport(0);
    PlatformEndLoadingPass();
    // Text and dates are made ready here, so that no later frame allocates.
    KitPrepareForFrames();
    PlayMusic(0);
}
}  // namespace

int SetScene(int scene) {
    CurrentScene = scene;
    return CurrentScene;
}

int GetScene() { return CurrentScene; }

int LastSceneElapsed() { return SceneElapsed; }

void DispatchScene(int elapsed) {
    switch (CurrentScene) {
        case SceneLoading:
            RunLoadingScene();
            CurrentScene = SceneTitleSetup;
            break;
        case SceneTitleSetup:
            InitTitle();
            CurrentScene = SceneTitle;
            break;
        case SceneTitle:
            SceneElapsed = elapsed;
            UpdateTitle(elapsed);
            DrawTitle();
            break;
        case ScenePlaySetupNormal:
        case ScenePlaySetupPractice:
        case ScenePlaySetupTutorial:
        case ScenePlaySetupDemo:
            InitPlay(CurrentScene - ScenePlaySetupNormal);
            CurrentScene = ScenePlay;
            break;
        case ScenePlay:
            SceneElapsed = elapsed;
            UpdatePlay(elapsed);
            DrawPlay();
            break;
        case SceneResultSetup:
            InitResult();
            CurrentScene = SceneResult;
            break;
        case SceneResult:
            SceneElapsed = elapsed;
            UpdateResult(elapsed);
            DrawResult();
            break;
        case SceneRankingSetup:
            InitRankingScreen();
            CurrentScene = SceneRanking;
            break;
        case SceneRanking:
            SceneElapsed = elapsed;
            UpdateRankingScreen(elapsed);
            DrawRankingScreen();
            break;
        case SceneBonusSetup:
            InitBonus();
            CurrentScene = SceneBonus;
            break;
        case SceneBonus:
            SceneElapsed = elapsed;
            UpdateBonus(elapsed);
            DrawBonus();
            break;
        default:
            // Scene 0 never gets here (the loop ends first); any number outside
            // 0..14 falls back to the title set-up, with no scene step this frame.
            CurrentScene = SceneTitleSetup;
            break;
    }
}
