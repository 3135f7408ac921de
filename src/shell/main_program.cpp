#include "shell/main_program.h"

#include <optional>
#include <string>
#include <vector>

#include "circuit/design_as_built.h"
#include "common/exit_status.h"
#include "common/screen_parts.h"
#include "display/schematic.h"
#include "display/summary.h"
#include "entry/dialogue.h"
#include "screen/numbers.h"
#include "shell/computing_screen.h"
#include "shell/main_menu.h"

// Fixed screen texts: kept letter for letter (see common/screen_parts.h).
namespace astable {
namespace {

void showTitleScreen(Console& console) {
    console.setColor(1, 3);
    console.clearScreen();
    console.setColor(15, 1);
    printLineAt(console, 2, 1, std::string(25, ' ') + "KELDORAN" + std::string(47, ' '));
    printLineAt(console, 6, 21, "      OP-AMP ASTABLE MULTIVIBRATOR       ");
    printLineAt(console, 7, 21, centred("astable " ASTABLE_VERSION, 41));
    console.setColor(14, 9);
    drawDoubleBox(console, {5, 20, 8, 62});
    drawDoubleBox(console, {11, 20, 19, 62});
    console.setColor(0, 0);
    for (int row : {6, 7, 8}) printLineAt(console, row, 63, "  ");
    printLineAt(console, 9, 22, std::string(43, ' '));
    for (int row = 12; row <= 20; ++row) printLineAt(console, row, 63, "  ");
    printLineAt(console, 20, 22, std::string(43, ' '));
    console.setColor(15, 1);
    const char* introduction[] = {
        "      This program computes the value of ", " the components required to build an     ",
        " astable multivibrator using an op-amp as", " the active device.  This design uses a  ",
        " dual supply rail, produces an output    ", " with a 50% duty cycle, and computes for ",
        " bipolar, or bifet op-amp design.        ",
    };
    for (int i = 0; i < 7; ++i) printLineAt(console, 12 + i, 21, introduction[i]);
    printLineAt(console, 25, 1,
                "                            Press <ENTER> to continue.                          ");
    console.locate(25, 55);
    console.readLine("");
}

// One design pass for menu choice 1 or 2, in the order of its parts. The summary shows the
// circuit as built with the table the design was rounded with.
void runDesignPass(DesignState& state, Console& console, const std::filesystem::path& tablesDir,
                   const SpeedCheck& speedCheck) {
    parameterDialogue(state, console);
    const std::optional<std::vector<double>> table =
        designTypeOf(state) == DesignType::bipolar ? computeBipolarDesign(state, console, tablesDir)
                                                   : computeBifetDesign(state, console, tablesDir);
    drawSchematic(state, console);
    std::optional<DesignAsBuilt> asBuilt;
    std::optional<std::string> speedLine;
    if (table) {
        asBuilt = designAsBuilt(state, *table);
        if (speedCheck) speedLine = speedCheck(state, *asBuilt);
    }
    showDesignSummary(state, console, asBuilt, speedLine);
}

}  // namespace

int runMainProgram(Console& console, const std::filesystem::path& tablesDir,
                   const SpeedCheck& speedCheck) {
    showTitleScreen(console);
    DesignState state;
    for (;;) {
        state = DesignState{};
        showMainMenu(console, state);
        double choice = toNumber(state.menuSelection);
        if (choice == 1 || choice == 2) {
            runDesignPass(state, console, tablesDir, speedCheck);
        } else if (choice == 3) {
            console.clearScreen();
            return exitStatus::quit;
        } else {
            showInvalidSelection(console);
        }
    }
}

Result<int> runToEnd(Console& console, const std::filesystem::path& tablesDir,
                     const SpeedCheck& speedCheck) {
    try {
        return runMainProgram(console, tablesDir, speedCheck);
    } catch (const SessionEnded& ended) {
        if (!ended.reason.empty()) return Failure{ended.reason, ended.status};
        return ended.status;
    }
}

}  // namespace astable
