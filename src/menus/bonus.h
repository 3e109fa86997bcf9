// The bonus pages.
#pragma once

void LoadBonusPages();
void InitBonus();
void UpdateBonus(int elapsed);
void DrawBonus();
