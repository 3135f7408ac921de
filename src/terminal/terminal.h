#pragma once
// The terminal front end (ncursesw): the designer full screen in this terminal.

#include <filesystem>
#include <optional>

#include "display/summary.h"

namespace astable {

// Runs the whole program in the terminal and returns its exit status; restores the terminal on
// every way out. With `snapshotsDir`, every screen that waits for a line is also written there as
// a numbered picture (see Snapshots); `speedCheck` as runMainProgram's; when one cannot be written,
// the program ends with the reason on standard error and status 1.
int runInTerminal(const std::filesystem::path& tablesDir,
                  const std::optional<std::filesystem::path>& snapshotsDir,
                  const SpeedCheck& speedCheck = {});

}  // namespace astable
