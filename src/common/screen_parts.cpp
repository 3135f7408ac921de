#include "common/screen_parts.h"

#include <algorithm>
#include <string>

#include "screen/cp437.h"

namespace astable {

void drawDoubleBox(Console& console, BoxEdges box) {
    const std::string run(static_cast<size_t>(box.right - box.left - 1), cp437::doubleHorizontal);
    const std::string vertical(1, cp437::doubleVertical);
    printLineAt(console, box.top, box.left + 1, run);
    printLineAt(console, box.top, box.left, std::string(1, cp437::doubleTopLeft));
    printLineAt(console, box.top, box.right, std::string(1, cp437::doubleTopRight));
    for (int row = box.top + 1; row < box.bottom; ++row) {
        printLineAt(console, row, box.left, vertical);
        printLineAt(console, row, box.right, vertical);
    }
    printLineAt(console, box.bottom, box.left + 1, run);
    printLineAt(console, box.bottom, box.left, std::string(1, cp437::doubleBottomLeft));
    printLineAt(console, box.bottom, box.right, std::string(1, cp437::doubleBottomRight));
}

void drawHeaderAndFooter(Console& console, std::string_view footer) {
    console.setColor(0, 3);
    console.clearScreen();
    console.setColor(15, 1);
    printLineAt(console, 2, 1, programHeader);
    printLineAt(console, 25, 1, footer);
}

std::string centred(std::string_view text, int width) {
    const size_t columns = static_cast<size_t>(std::max(width, 0));
    const size_t before = text.size() < columns ? (columns - text.size()) / 2 : 0;
    std::string line(before, ' ');
    line += text;
    line.resize(columns, ' ');
    return line;
}

}  // namespace astable
