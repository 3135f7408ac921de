#include "shell/computing_screen.h"

#include <string>
#include <utility>
#include <variant>

#include "calc/calculation.h"

// Fixed screen texts: kept letter for letter (see common/screen_parts.h).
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
    state.returnToMenu = true;
}

std::optional<std::vector<double>> computeDesign(DesignType design, DesignState& state,
                                                 Console& console,
                                                 const std::filesystem::path& tablesDir) {
    if (state.returnToMenu) return std::nullopt;
    console.clearScreen();
    printLineAt(console, 12, 32, "COMPUTING VALUES");
    auto table = tableFor(state.tolerancePercent, tablesDir);
    if (auto* fault = std::get_if<TableFault>(&table)) {
        showTableFault(state, console, *fault);
        return std::nullopt;
    }
    auto& values = std::get<std::vector<double>>(table);
    computeAndRound(design, state, values);
    return std::move(values);
}

}  // namespace

std::optional<std::vector<double>> computeBipolarDesign(DesignState& state, Console& console,
                                                        const std::filesystem::path& tablesDir) {
    return computeDesign(DesignType::bipolar, state, console, tablesDir);
}

std::optional<std::vector<double>> computeBifetDesign(DesignState& state, Console& console,
                                                      const std::filesystem::path& tablesDir) {
    return computeDesign(DesignType::bifet, state, console, tablesDir);
}

}  // namespace astable
