// Stand-ins for the tutorial script and the demo replays until they are built:
// both modes play the shuffled balls by themselves, with no cursor or text, and
// end a little after their clear would come.
#include "play/demo.h"
#include "play/tutorial.h"

namespace {
// The clear comes at 101 x 2000 ms of the mode's clock; end 2 s after it.
constexpr int StandInScriptEnd = 103 * 2000;
}  // namespace

void LoadTutorialScript() {}
void StartTutorial() {}
int RunTutorialEvents(int clock) { return clock >= StandInScriptEnd ? 1 : 0; }
void AdvanceTutorialCursor(int) {}
void DrawTutorial() {}

void LoadDemos() {}
void StartDemo() {}
int RunDemoEvents(int clock) { return clock >= StandInScriptEnd ? 1 : 0; }
void AdvanceDemoCursor(int) {}
void DrawDemoCursor() {}
