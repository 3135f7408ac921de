#pragma once
// The program shell: the title screen, the main loop with its design reset, the main menu and
// its error screen.

#include <filesystem>

#include "screen/console.h"
#include "shell/design_state.h"

namespace astable {

// Shows the title screen, then runs main-loop passes until menu choice 3; returns the exit
// status, 0. `tablesDir` holds the standard-value tables.
int runMainProgram(Console& console, const std::filesystem::path& tablesDir);

// runMainProgram to the end of the session: its status after Quit, or the status of a session
// that ended without it (the input ended, the window closed, an interrupt).
int runToEnd(Console& console, const std::filesystem::path& tablesDir);

// Draws the main menu on the text screen and reads the reply into state.menuSelection. Leaves the
// colours 15 on 1 and the cursor at the start of row 16.
void showMainMenu(Console& console, DesignState& state);

// The error screen for a menu reply other than 1, 2 or 3: beeps and waits for Enter.
void showInvalidSelection(Console& console);

}  // namespace astable
