// The demo: one of ten recorded replays, chosen at random.
#pragma once

void LoadDemos();
void StartDemo();
// Runs the events due by the demo clock; 1 when the demo is over.
int RunDemoEvents(int clock);
void AdvanceDemoCursor(int dt);
void DrawDemoCursor();
