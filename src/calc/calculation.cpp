#include "calc/calculation.h"

#include <optional>
#include <string>
#include <utility>

#include "calc/formulas.h"

namespace astable {
namespace {

// The error screen for a table that cannot be used: waits for Enter, then sends the pass back
// to the menu.
void showTableFault(DesignState& state, Console& console, const TableFault& fault) {
    console.setColor(15, 1);
    console.clearScreen();
    console.beep();
    printLineAt(console, 10, 1,
                "Cannot use the " + std::to_string(fault.table.percent) + "% resistor table:");
    printLineAt(console, 11, 1, fault.path.string());
    printLineAt(console, 12, 1, fault.reason);
    console.locate(14, 21);
    console.readLine("Press <ENTER> to return to the MAIN MENU.");
    state.returnToMenu = flagSet;
}

void computeDesign(DesignType design, DesignState& state, Console& console,
                   const std::filesystem::path& tablesDir) {
    if (state.leftForMenu()) return;
    console.clearScreen();
    printLineAt(console, 12, 32, "COMPUTING VALUES");
    if (std::optional<TableFault> fault = computeAndRound(design, state, tablesDir)) {
        showTableFault(state, console, *fault);
    }
}

}  // namespace

std::variant<std::vector<double>, TableFault> tableFor(float tolerancePercent,
                                                       const std::filesystem::path& tablesDir) {
    const StandardTable table = tableForTolerance(tolerancePercent);
    const std::filesystem::path path = tablesDir / table.fileName;
    auto values = readStandardTable(path);
    if (const Failure* failure = failureOf(values))
        return TableFault{table, path, failure->message};
    return std::get<std::vector<double>>(std::move(values));
}

void computeAndRound(DesignType design, DesignState& state, std::span<const double> table) {
    Components c = design == DesignType::bipolar
                       ? bipolarComponents(state.frequencyHz, state.outputVpp, state.supplyVolts)
                       : bifetComponents(state.frequencyHz, state.outputVpp);
    state.capacitorFarads = c.capacitorFarads;
    state.r1Ohms = c.r1Ohms;
    state.r2Ohms = c.r2Ohms;
    state.r3Ohms = c.r3Ohms;
    roundToStandardValues(state, table);
}

std::optional<TableFault> computeAndRound(DesignType design, DesignState& state,
                                          const std::filesystem::path& tablesDir) {
    if (state.leftForMenu()) return std::nullopt;
    auto table = tableFor(state.tolerancePercent, tablesDir);
    if (auto* fault = std::get_if<TableFault>(&table)) return *fault;
    computeAndRound(design, state, std::get<std::vector<double>>(table));
    return std::nullopt;
}

void computeBipolarDesign(DesignState& state, Console& console,
                          const std::filesystem::path& tablesDir) {
    computeDesign(DesignType::bipolar, state, console, tablesDir);
}

void computeBifetDesign(DesignState& state, Console& console,
                        const std::filesystem::path& tablesDir) {
    computeDesign(DesignType::bifet, state, console, tablesDir);
}

}  // namespace astable
