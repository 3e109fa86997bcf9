/*
 * Runs start-up, the frame loop and shutdown. A failing windowed-mode or kit start shows an error
 * box and returns -1. Each frame polls input, dispatches the current scene with the elapsed time,
 * starts the requested sound effects and presents; a failing step or the quit scene ends the loop.
 */
#include "archive/archive_slots.h"
#include "kit/kit.h"
#include "platform/platform.h"
#include "shell/input.h"
#include "shell/scene.h"
#include "shell/sound_bank.h"
#include "shell/working_directory.h"

namespace {
// "初期化に失敗しました。\n・DirectX9はインストールされていますか？・二重起動していませんか？\n"
const char StartupFailureText[] =
    "\x8f\x89\x8a\xfa\x89\xbb\x82\xc9\x8e\xb8\x94\x73\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81\x42\n"
    "\x81\x45" "DirectX9"
    "\x82\xcd\x83\x43\x83\x93\x83\x58\x83\x67\x81\x5b\x83\x8b\x82\xb3\x82\xea\x82\xc4\x82\xa2\x82\xdc"
    "\x82\xb7\x82\xa9\x81\x48"
    "\x81\x45\x93\xf1\x8f\x64\x8b\x4e\x93\xae\x82\xb5\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1\x82\xa9"
    "\x81\x48\n";
// "エラー"
const char ErrorCaption[] = "\x83\x47\x83\x89\x81\x5b";
// "Vantrel Ver1.28"
const char WindowTitle[] = "Vantrel Ver1.28";

int ShowStartupFailure() {
    PlatformCalls.messageBox(nullptr, StartupFailureText, ErrorCaption, MB_OK | MB_ICONERROR | MB_TOPMOST);
    return -1;
}
}  // namespace

// For example, previous 2147483640 and now 5 give 13: seven steps to the top, one to 0 and five
// more.
int ElapsedMilliseconds(int previous, int now) {
    // The counter runs up to 2^31 - 1 and starts again at 0; modulo 2^31 the
    // difference is right across the wrap as well.
    return static_cast<int>((static_cast<unsigned int>(now) - static_cast<unsigned int>(previous)) & 0x7FFFFFFFu);
}

int WinMain(void*, void*, char*, int) {
    // Every data file the kit opens goes through the archive reader from here on.
    InstallArchiveFileLayer();
    SetWorkingDirectoryToExe();
    SetWindowTitle(WindowTitle);
    SetWindowIconResource(1000);
    SetRunWhileInactive(1);
    EnableLogFile(0);
    if (SetWindowedMode(1) != 0) return ShowStartupFailure();
    if (KitInit() == -1) return ShowStartupFailure();
    SetDrawTarget(-2);
    SetCursorVisible(1);
    // Read before the loop, so the first frame's elapsed time counts from the end of start-up.
    int previous = QueryMilliseconds(0);
    SetScene(SceneLoading);

    for (;;) {
        if (PumpMessages() != 0) break;
        if (ClearScreen(nullptr) != 0) break;
        if (PollKeyboard() != 0) break;
        if (PollMouse() != 0) break;
        // Checked before dispatch, so a scene that sets SceneQuit ends the loop at the next frame
        // without drawing.
        if (GetScene() == SceneQuit) break;
        int now = QueryMilliseconds(0);
        DispatchScene(ElapsedMilliseconds(previous, now));
        PlayRequestedSoundEffects();
        PresentFrame();
        // Taken from the reading handed to the scene, so dispatch and present time counts toward
        // the next frame.
        previous = now;
    }
    KitShutdown();
    return 0;
}
