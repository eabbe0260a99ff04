#pragma once

#include <cstdio>

// The options `loopdesk` answers without opening a window: --help and --version.
namespace startoptions {
// Prints the help or the version to `pOut` and returns 0 when one of them was asked for;
// -1 when the program is to start (every other argument is left to the toolkit).
int handle(int argc, char** argv, std::FILE* pOut);
} // namespace startoptions
