// The rule explanation: a game that plays itself from a script.
#pragma once

void LoadTutorialScript();
void StartTutorial();
// Runs the events due by the tutorial clock; 1 when the script is over.
int RunTutorialEvents(int clock);
void AdvanceTutorialCursor(int dt);
void DrawTutorial();
