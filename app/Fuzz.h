#pragma once
// Random play (`ranks --fuzz SECONDS --seed N`): headless launches of the whole game on one
// save, each played by a RandomPlayer and ended by a quit or a kill at a random moment, until
// SECONDS of game time have gone by. The game's rules (PlayChecks) are checked after every
// frame, and the save reopened at every relaunch must hold exactly what was saved before it.
//
// A kill runs in this process: the game is dropped without its quit steps, the store closed
// as the system closes a killed app's file (every commit is on disk already, nothing more is
// written), and the next launch reopens the file.
//
// The same seed plays the same run. A failure prints one line on standard error, with the seed,
// the frame and the broken rule, and a shell script on standard output that replays every
// launch up to that frame through `--script`.

#include "app/CommandLine.h"
#include "content/Assets.h"

namespace App {

// The exit status when a rule broke.
inline constexpr int kExitFuzzFailed = 1;

// Plays `options.fuzz` seconds on `options.savePath`, or, when it is empty, on a new save in a
// temporary folder that is removed after a clean run.
int RunFuzz(const Options& options, const Content::Assets& assets);

} // namespace App
