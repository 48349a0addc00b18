#pragma once
// The `ranks` application: reads the command line, opens the save file, builds the engine
// and plays, headless or in a window.

#include <string>
#include <vector>

namespace App {

// Exit codes of the runner.
// 4: another game holds the save file (one game at a time plays on a save).
enum ExitCode { kExitOk = 0, kExitBadInput = 2, kExitBadAssets = 3, kExitSaveInUse = 4 };

int RunRanks(const std::vector<std::string>& args);

} // namespace App
