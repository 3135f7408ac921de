#pragma once
// The component calculation of both designs, ending in the rounding to standard values. The
// screen that shows it is the shell's (shell/computing_screen.h).

#include <filesystem>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "calc/standard_values.h"
#include "common/design_state.h"

namespace astable {

// A standard-value table that cannot be used: which one, its path, and why.
struct TableFault {
    StandardTable table;
    std::filesystem::path path;
    std::string reason;  // such as "file not found"
};

// The values of the table of `tablesDir` that `tolerancePercent` selects (readStandardTable),
// or the fault when it cannot be used.
std::variant<std::vector<double>, TableFault> tableFor(float tolerancePercent,
                                                       const std::filesystem::path& tablesDir);

// Sets capacitorFarads, r1Ohms, r2Ohms and r3Ohms of the design from the state's frequency,
// output and supply, then rounds them to `table`, the values of the table its tolerance selects.
void computeAndRound(DesignType design, DesignState& state, std::span<const double> table);

}  // namespace astable
