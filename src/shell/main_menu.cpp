#include <string>

#include "common/screen_parts.h"
#include "shell/main_menu.h"

// Fixed screen texts: kept letter for letter (see common/screen_parts.h).
namespace astable {

void showMainMenu(Console& console, DesignState& state) {
    console.setScreenMode(0);
    drawHeaderAndFooter(
        console,
        "                 Make a selection from the MAIN MENU then <ENTER>.              ");
    console.setColor(14, 9);
    drawDoubleBox(console, {5, 20, 7, 59});
    printLineAt(console, 6, 21, "              MAIN MENU               ");
    console.setColor(0, 7);
    const std::string panelBlank(40, ' ');
    for (int row : {8, 10, 12, 14, 16}) printLineAt(console, row, 20, panelBlank);
    console.setColor(0, 0);
    for (int row = 6; row <= 17; ++row) printLineAt(console, row, 60, "  ");
    printLineAt(console, 17, 22, panelBlank);
    console.setColor(0, 7);
    printLineAt(console, 9, 20, "   (1) Bipolar Astable Multivibrator.   ");
    printLineAt(console, 11, 20, "   (2) Bifet Astable Multivibrator.     ");
    printLineAt(console, 13, 20, "   (3) Quit this program.               ");
    printLineAt(console, 15, 20, "       Selection is                     ");
    console.setColor(15, 1);
    printLineAt(console, 15, 40, "   ");
    console.locate(15, 41);
    state.menuSelection = console.readLine("");
}

void showInvalidSelection(Console& console) {
    console.setColor(15, 1);
    console.clearScreen();
    console.beep();
    printLineAt(console, 11, 18, "You must select 1, 2, or 3 from the MAIN MENU.");
    console.locate(13, 21);
    console.readLine("Press <ENTER> to return to the MAIN MENU.");
}

}  // namespace astable
