// The tutorial's readable source (UTF-8, balls by key) compiled into the
// script the game reads (Shift-JIS, CR LF, cursor targets in pixels).
#pragma once

#include <string>

// Compiles the source file; gives the script's bytes, or empty bytes and a
// message in *error.
std::string CompileTutorial(const std::string& sourcePath, std::string* error);
