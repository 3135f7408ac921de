#include "shell/computing_screen.h"

#include <optional>
#include <string>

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

void computeBipolarDesign(DesignState& state, Console& console,
                          const std::filesystem::path& tablesDir) {
    computeDesign(DesignType::bipolar, state, console, tablesDir);
}

void computeBifetDesign(DesignState& state, Console& console,
                        const std::filesystem::path& tablesDir) {
    computeDesign(DesignType::bifet, state, console, tablesDir);
}

}  // namespace astable
