/*
 * A standard entry point that hands control to WinMain with null arguments.
 */
#include "shell/scene.h"

int main() { return WinMain(nullptr, nullptr, nullptr, 1); }
