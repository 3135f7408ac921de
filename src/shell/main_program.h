#pragma once
// The program shell: the title screen and the main loop with its design reset.

#include <filesystem>

#include "common/failure.h"
#include "display/summary.h"
#include "screen/console.h"

namespace astable {

// Shows the title screen, then runs main-loop passes until menu choice 3; returns the exit
// status, 0. `tablesDir` holds the standard-value tables; `speedCheck`, when given, adds its line
// to the result screen.
int runMainProgram(Console& console, const std::filesystem::path& tablesDir,
                   const SpeedCheck& speedCheck = {});

// runMainProgram to the end of the session: its status after Quit, or the status of a session
// that ended without it (the input ended, the window closed, an interrupt), or the failure that
// ended it (SessionEnded with a reason).
Result<int> runToEnd(Console& console, const std::filesystem::path& tablesDir,
                     const SpeedCheck& speedCheck = {});

}  // namespace astable
