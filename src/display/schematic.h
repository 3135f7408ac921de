#pragma once
// The result screen's picture: the circuit drawn on the graphics screen.

#include "common/design_state.h"
#include "screen/console.h"

namespace astable {

// Switches to the graphics screen and draws the circuit with an empty value panel. Does nothing
// when the user left the dialogue.
void drawSchematic(const DesignState& state, Console& console);

}  // namespace astable
