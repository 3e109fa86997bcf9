#include "demo_recorder/tutorial_compile.h"

std::string CompileTutorial(const std::string&, std::string* error) {
    *error = "not yet";
    return {};
}
