// KitInit and KitShutdown, and the loop calls that go to the back end in use.
#include "kit/backend.h"
#include "kit/backend_sdl.h"
#include "kit/clock_time.h"
#include "kit/image_table.h"
#include "kit/kit.h"
#include "kit/kit_file_layer.h"
#include "kit/kit_files.h"
#include "kit/kit_headless.h"
#include "kit/sound_bank.h"
#include "kit/system_instance.h"
#include "kit/system_state.h"
#include "platform/platform.h"

namespace {
int UseHeadless = 0;
const KitBackend* Started = nullptr;
int PresentedFrames = 0;
// The working directory at KitInit, given back at KitShutdown through the
// file slots (the archive reader may keep directories of its own there).
char SavedDirectory[1024];
int HaveSavedDirectory = 0;
KitFileLayerCall FileLayerStart = nullptr;
KitFileLayerCall FileLayerEnd = nullptr;
}  // namespace

void KitSetFileLayerCalls(KitFileLayerCall start, KitFileLayerCall end) {
    FileLayerStart = start;
    FileLayerEnd = end;
}

const KitBackend& KitCurrentBackend() {
    if (Started != nullptr) return *Started;
    return UseHeadless ? KitHeadlessBackend : KitSdlBackend;
}

int KitIsStarted() { return Started != nullptr; }

void KitUseHeadless(int headless) { UseHeadless = headless != 0; }

int KitIsHeadless() { return &KitCurrentBackend() == &KitHeadlessBackend; }

int KitInit() {
    if (Started != nullptr) return 0;
    const KitBackend& backend = KitCurrentBackend();
    // Message boxes on a display are drawn by the kit with the game's font,
    // from here on, also the one for a start that fails. A headless kit shows
    // none (they go to stderr), so no test waits on a box nobody closes.
    PlatformSetMessageBoxPainter(&backend == &KitHeadlessBackend ? nullptr : KitShowMessageBox);
    if (KitInstanceAcquire(KitCurrentSettings().title, &backend == &KitHeadlessBackend) != 0) return -1;
    KitClockStart();
    PresentedFrames = 0;
    if (backend.start() != 0) {
        KitInstanceRelease();
        return -1;
    }
    if (FileLayerStart != nullptr) FileLayerStart();
    HaveSavedDirectory = 0;
    if (FileFunctionTable.getDir != nullptr) {
        SavedDirectory[0] = 0;
        FileFunctionTable.getDir(SavedDirectory);
        SavedDirectory[sizeof SavedDirectory - 1] = 0;
        HaveSavedDirectory = SavedDirectory[0] != 0;
    }
    Started = &backend;
    return 0;
}

int KitShutdown() {
    if (Started != nullptr) Started->stop();
    // Sounds and images live until here, whether or not the kit was started.
    KitSoundReleaseAll();
    kitdraw::ReleaseAllImages();
    if (Started != nullptr) {
        if (HaveSavedDirectory && FileFunctionTable.changeDir != nullptr)
            FileFunctionTable.changeDir(SavedDirectory);
        HaveSavedDirectory = 0;
        if (FileLayerEnd != nullptr) FileLayerEnd();
        KitInstanceRelease();
        Started = nullptr;
    }
    return 0;
}

int PumpMessages() { return KitCurrentBackend().pumpMessages(); }

int PresentFrame() {
    ++PresentedFrames;
    return KitCurrentBackend().presentFrame();
}

int KitPresentedFrameCount() { return PresentedFrames; }

void* QueryMainWindowHandle() { return KitCurrentBackend().windowHandle(); }
