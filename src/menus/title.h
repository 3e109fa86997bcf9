// The title menu.
#pragma once

void LoadTitleImage();
void InitTitle();
void UpdateTitle(int elapsed);
void DrawTitle();
