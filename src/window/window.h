#pragma once
// The window front end (SDL2): the designer in a window of its own.

#include <filesystem>
#include <optional>

#include "display/summary.h"

namespace astable {

// Runs the whole program in a window and returns its exit status: 0 also when the user closes
// the window, 1 with a one-line reason on stderr when no window can be opened or a snapshot
// cannot be written. With `snapshotsDir`, every screen that waits for a line is also written
// there as a numbered picture (see Snapshots); `speedCheck` as runMainProgram's.
int runInWindow(const std::filesystem::path& tablesDir,
                const std::optional<std::filesystem::path>& snapshotsDir,
                const SpeedCheck& speedCheck = {});

}  // namespace astable
