// A stand-in for the result scene until it is built: straight back to the title.
#include "screens/result.h"
#include "shell/scene.h"

void LoadResultImages() {}
void InitResult() {}
void UpdateResult(int) { SetScene(SceneTitleSetup); }
void DrawResult() {}
