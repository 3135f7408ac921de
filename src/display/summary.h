#pragma once
// The result screen's values: the design written under the schematic.

#include <filesystem>
#include <optional>

#include "circuit/design_as_built.h"
#include "common/design_state.h"
#include "screen/console.h"

namespace astable {

// Writes, in yellow (14), the header on row 1 and the design's values with their units into the
// value panel on rows 19 to 26, rescaling the shown fields in place (see rescaleInPlace); then, in
// light red (12), a flag line for each resistor rounded to its table's end, from row 24, column
// 26; then, in yellow again, the lines of the circuit as built (circuitLines) from row 27, column
// 26, and the prompt on row 30 and waits for Enter. `tablesDir` holds the table the design was
// rounded with, which the circuit's R1 is chosen from; without it the circuit's lines are left
// out. Leaves the graphics screen in colour 14. Does nothing, writing and reading nothing, when
// the user left the dialogue.
void showDesignSummary(DesignState& state, Console& console,
                       const std::filesystem::path& tablesDir);
// The same with the circuit built around `part` in place of state's amplifierPart.
void showDesignSummary(DesignState& state, Console& console, const std::filesystem::path& tablesDir,
                       const PartFigures& part);

// The circuit as built of a computed and rounded design around `part`, with the R1 from the table
// of `tablesDir` it was rounded with; none when that table cannot be read.
std::optional<DesignAsBuilt> designAsBuiltFrom(const DesignState& state, const PartFigures& part,
                                               const std::filesystem::path& tablesDir);

}  // namespace astable
