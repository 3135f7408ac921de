#pragma once
// The result screen: the schematic on the graphics screen and the values of the design under it.

#include "screen/console.h"
#include "shell/design_state.h"

namespace astable {

// Switches to the graphics screen and draws the circuit with an empty value panel. Does nothing
// when the user left the dialogue.
void drawSchematic(const DesignState& state, Console& console);

// Writes the header and the design's values with their units into the value panel, rescaling the
// shown fields in place, and waits for Enter. Does nothing when the user left the dialogue.
void showDesignSummary(DesignState& state, Console& console);

}  // namespace astable
