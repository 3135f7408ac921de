#pragma once
// The screen of the calculation in a design pass: "COMPUTING VALUES", or the error screen of a
// standard-value table that cannot be used.

#include <filesystem>
#include <optional>
#include <vector>

#include "common/design_state.h"
#include "screen/console.h"

namespace astable {

// Menu choice 1: clears the screen to "COMPUTING VALUES", sets C1, R1, R2 and R3 of the bipolar
// design and rounds them with the table from `tablesDir` that the tolerance selects
// (computeAndRound), and returns the values of that table. A table that cannot be used gives an
// error screen with its reason, a wait for Enter, returnToMenu set and no values. Does nothing,
// showing nothing and reading no file, when the user left the dialogue.
std::optional<std::vector<double>> computeBipolarDesign(DesignState& state, Console& console,
                                                        const std::filesystem::path& tablesDir);

// Menu choice 2: the same for the bifet design.
std::optional<std::vector<double>> computeBifetDesign(DesignState& state, Console& console,
                                                      const std::filesystem::path& tablesDir);

}  // namespace astable
