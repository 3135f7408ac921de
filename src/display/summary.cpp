// showDesignSummary: the header, the value panel, any flag lines and the final prompt, written
// on the schematic's graphics screen.
#include "display/summary.h"

#include <algorithm>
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
constexpr int promptRow = 30;

}  // namespace

void showDesignSummary(const DesignState& state, Console& console,
                       const std::optional<DesignAsBuilt>& asBuilt,
                       const std::optional<std::string>& speedLine) {
    if (state.returnToMenu) return;
    const std::array<PanelRow, 8> rows = panelRows(state);
    const std::vector<std::string> flags = beyondTableWarnings(state);
    std::vector<std::string> circuit;
    if (asBuilt) circuit = circuitLines(asBuilt->circuit, asBuilt->trim);
    if (speedLine) circuit.push_back(*speedLine);
    const int lines = static_cast<int>(circuit.size());
    const int firstRow = std::max(firstFlagRow + static_cast<int>(flags.size()),
                                  std::min(firstCircuitRow, promptRow - lines));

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
    // Without a line end: one after row 29 would scroll the screen.
    for (int i = 0; i < lines && firstRow + i < promptRow; ++i) {
        console.locate(firstRow + i, flagColumn);
        console.printText(circuit[static_cast<std::size_t>(i)]);
    }
    console.locate(promptRow, 20);
    console.readLine(" Press <ENTER> to return to the MAIN MENU. ");
}

}  // namespace astable
