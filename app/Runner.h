#pragma once
// The `ranks` application: reads the command line, opens the save file, builds the engine
// and plays, headless or in a window.

#include <string>
#include <vector>

namespace App {

// Exit codes of the runner.
enum ExitCode { kExitOk = 0, kExitBadInput = 2, kExitBadAssets = 3 };

int RunRanks(const std::vector<std::string>& args);

} // namespace App
