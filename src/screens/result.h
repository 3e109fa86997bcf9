// The result scene.
#pragma once

void LoadResultImages();
void InitResult();
void UpdateResult(int elapsed);
void DrawResult();
