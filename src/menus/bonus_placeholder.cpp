// A stand-in for the bonus pages until they are built: straight back to the title.
#include "menus/bonus.h"
#include "shell/scene.h"

void LoadBonusPages() {}
void InitBonus() {}
void UpdateBonus(int) { SetScene(SceneTitleSetup); }
void DrawBonus() {}
