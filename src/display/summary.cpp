// showDesignSummary: the header, the value panel, any flag lines and the final prompt, written
// on the schematic's graphics screen.
#include "display/summary.h"

#include <array>
#include <string>
#include <vector>

#include "calc/standard_values.h"
#include "circuit/circuit_lines.h"
#include "common/screen_parts.h"
#include "display/value_panel.h"

// Fixed screen texts: kept letter for letter (see common/screen_parts.h).
namespace astable {
namespace {

constexpr int summaryColour = 14;  // yellow: header, values and prompt
constexpr int flagColour = 12;     // light red: a resistor rounded to its table's end
constexpr int firstFlagRow = 24;
constexpr int flagColumn = 26;
constexpr int firstCircuitRow = 27;  // under the flag lines

}  // namespace

void showDesignSummary(const DesignState& state, Console& console,
                       const std::optional<DesignAsBuilt>& asBuilt) {
    if (state.returnToMenu) return;
    const std::array<PanelRow, 8> rows = panelRows(state);
    const std::vector<std::string> flags = beyondTableWarnings(state);
    std::vector<std::string> circuit;
    if (asBuilt) circuit = circuitLines(asBuilt->circuit, asBuilt->trim);

    console.setColor(summaryColour);
    printLineAt(console, 1, 1, programHeader);
    for (const PanelRow& row : rows) {
        printLineAt(console, row.row, panelLabelColumn, row.label);
        printLineAt(console, row.row, row.valueColumn, row.value);
    }
    console.setColor(flagColour);
    for (std::size_t i = 0; i < flags.size(); ++i) {
        printLineAt(console, firstFlagRow + static_cast<int>(i), flagColumn, flags[i]);
    }
    console.setColor(summaryColour);
    for (std::size_t i = 0; i < circuit.size(); ++i) {
        printLineAt(console, firstCircuitRow + static_cast<int>(i), flagColumn, circuit[i]);
    }
    console.locate(30, 20);
    console.readLine(" Press <ENTER> to return to the MAIN MENU. ");
}

}  // namespace astable
