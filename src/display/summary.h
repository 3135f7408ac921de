#pragma once
// The result screen's values: the design written under the schematic.

#include <functional>
#include <optional>
#include <span>
#include <string>

#include "circuit/design_as_built.h"
#include "common/design_state.h"
#include "screen/console.h"

namespace astable {

// The line that says the op-amp of `state`'s design, built as `asBuilt`, is too slow for its
// frequency, or none when it is not.
using SpeedCheck = std::function<std::optional<std::string>(const DesignState& state,
                                                            const DesignAsBuilt& asBuilt)>;

// Writes, in yellow (14), the header on row 1 and the design's values with their units into the
// value panel on rows 19 to 26 (rescaleForPanel); then, in light red (12), a flag line for each
// resistor rounded to its table's end, from row 24, column 26; then, in yellow again, the lines
// of `asBuilt`, the circuit as built (circuitLines), from row 27, column 26, none without it,
// then `speedLine` (rows of the flags left free take the lines that would reach row 30);
// and the prompt on row 30, and waits for Enter. Leaves the graphics screen in colour 14. Does
// nothing, writing nothing and waiting for no key, when the user left the dialogue.
void showDesignSummary(const DesignState& state, Console& console,
                       const std::optional<DesignAsBuilt>& asBuilt,
                       const std::optional<std::string>& speedLine = std::nullopt);

}  // namespace astable
