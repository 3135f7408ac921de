#pragma once
// The main menu and its error screen.

#include "common/design_state.h"
#include "screen/console.h"

namespace astable {

// Draws the main menu on the text screen and reads the reply into state.menuSelection. Leaves the
// colours 15 on 1 and the cursor at the start of row 16.
void showMainMenu(Console& console, DesignState& state);

// The error screen for a menu reply other than 1, 2 or 3: beeps and waits for Enter.
void showInvalidSelection(Console& console);

}  // namespace astable
