// The headless game the recorder checks its files with: a scratch working
// folder whose data/ links the repository's pictures and sounds and holds the
// scripts being checked, the kit started headless, the sounds loaded.
#pragma once

#include <string>

// False when the folder or the kit cannot be set up.
bool StartCheckSession(const std::string& repoRoot);
void EndCheckSession();
// The scratch folder's data/, where the files to check are written.
std::string CheckDataFolder();
bool WriteBytes(const std::string& path, const std::string& bytes);
bool ReadBytes(const std::string& path, std::string* bytes);
