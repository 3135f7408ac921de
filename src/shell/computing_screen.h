#pragma once
// The screen of the calculation in a design pass: "COMPUTING VALUES", or the error screen of a
// standard-value table that cannot be used.

#include <filesystem>

#include "common/design_state.h"
#include "screen/console.h"

namespace astable {

// Menu choice 1: clears the screen to "COMPUTING VALUES", sets C1, R1, R2 and R3 of the bipolar
// design and rounds them with the table from `tablesDir` that the tolerance selects
// (computeAndRound). A table that cannot be used gives an error screen with its reason, a wait
// for Enter and returnToMenu set. Does nothing, showing nothing and reading no file, when the
// user left the dialogue.
void computeBipolarDesign(DesignState& state, Console& console,
                          const std::filesystem::path& tablesDir);

// Menu choice 2: the same for the bifet design.
void computeBifetDesign(DesignState& state, Console& console,
                        const std::filesystem::path& tablesDir);

}  // namespace astable
