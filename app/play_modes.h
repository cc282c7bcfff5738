// The runs a machine drives: --record (play and write a recording), --replay (play one back
// and print the final state's hash) and --bot (the autoplay bot and its report), headless or
// in a window (when the program has one). Every such run steps fixed 1/60 s frames.
#pragma once

#include <functional>

#include "app/command_line.h"

namespace app {

// True when `options` ask for one of these runs rather than the ordinary game.
bool IsPlayMode(const Options& options);
// Runs it and returns the exit code: 0, 1 when the run failed (a write, the window), 2 when
// the recording is refused. `stopRequested` is polled between headless frames.
int RunPlayMode(const Options& options, const std::function<bool()>& stopRequested);

}  // namespace app
