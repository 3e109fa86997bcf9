// The scene switch and the frame loop.
#pragma once

// Scene numbers.
enum SceneId {
    SceneQuit = 0,
    SceneLoading = 1,
    SceneTitleSetup = 2,
    SceneTitle = 3,
    ScenePlaySetupNormal = 4,
    ScenePlaySetupPractice = 5,
    ScenePlaySetupTutorial = 6,
    ScenePlaySetupDemo = 7,
    ScenePlay = 8,
    SceneResultSetup = 9,
    SceneResult = 10,
    SceneRankingSetup = 11,
    SceneRanking = 12,
    SceneBonusSetup = 13,
    SceneBonus = 14,
};

// Takes effect at the next frame's dispatch; the current frame runs to its end.
int SetScene(int scene);
int GetScene();

// One frame's dispatch on the current scene (step 7 of the loop).
void DispatchScene(int elapsed);

// The elapsed time the last running scene's update received (-1 before any):
// lets a test see that set-up frames hand no time to a scene.
int LastSceneElapsed();

// The elapsed time between two readings of the 31-bit millisecond counter,
// which wraps from 2^31 - 1 to 0: never negative.
int ElapsedMilliseconds(int previous, int now);

// Hands the archive key (a build setting) to the archive reader.
void SetArchiveKey();

// The program: start-up, the frame loop, shutdown. -1 when start-up fails.
int WinMain(void* instance, void* previousInstance, char* commandLine, int showCommand);
