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

namespace {

// The table `state` was rounded with, from `tablesDir`; none when it cannot be read.
std::optional<std::vector<double>> tableOf(const DesignState& state,
                                           const std::filesystem::path& tablesDir) {
    auto table = readStandardTable(tablesDir / tableForTolerance(state.tolerancePercent).fileName);
    auto* values = std::get_if<std::vector<double>>(&table);
    if (!values) return std::nullopt;
    return std::move(*values);
}

}  // namespace

std::optional<DesignAsBuilt> designAsBuiltFrom(const DesignState& state, const PartFigures& part,
                                               const std::filesystem::path& tablesDir) {
    auto table = tableOf(state, tablesDir);
    if (!table) return std::nullopt;
    return designAsBuilt(state, part, *table);
}

void showDesignSummary(DesignState& state, Console& console,
                       const std::filesystem::path& tablesDir) {
    showDesignSummary(state, console, tablesDir, conditionsOf(state).part);
}

void showDesignSummary(DesignState& state, Console& console, const std::filesystem::path& tablesDir,
                       const PartFigures& part) {
    if (state.leftForMenu()) return;
    const std::array<PanelRow, 8> rows = panelRows(state);
    const std::vector<std::string> flags = beyondTableWarnings(state);
    std::vector<std::string> circuit;
    if (auto asBuilt = designAsBuiltFrom(state, part, tablesDir)) {
        circuit = circuitLines(asBuilt->circuit, asBuilt->trim);
    }
    rescaleInPlace(state);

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
