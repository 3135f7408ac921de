#pragma once
// The result screen's values: the design written under the schematic.

#include "common/design_state.h"
#include "screen/console.h"

namespace astable {

// Writes, in yellow (14), the header on row 1 and the design's values with their units into the
// value panel on rows 19 to 26, rescaling the shown fields in place (see rescaleInPlace); then, in
// light red (12), a flag line for each resistor rounded to its table's end, from row 24, column
// 26; then, in yellow again, the prompt on row 30 and waits for Enter. Leaves the graphics screen
// in colour 14. Does nothing, writing and reading nothing, when the user left the dialogue.
void showDesignSummary(DesignState& state, Console& console);

}  // namespace astable
