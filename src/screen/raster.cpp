#include "raster.h"

#include <algorithm>

namespace astable {

void paintCell(Screen& screen, int row, int column) {
    // Until the font is built in, a character shows as its cell in its background.
    const Cell& cell = screen.cell(row, column);
    for (int y = (row - 1) * cellHeight; y < row * cellHeight; ++y) {
        auto line = screen.pixels.begin() + y * pixelWidth;
        std::fill(line + (column - 1) * cellWidth, line + column * cellWidth, cell.background);
    }
}

void scrollPixels(Screen& screen) {
    const int rowBytes = cellHeight * pixelWidth;
    auto first = screen.pixels.begin();
    std::copy(first + rowBytes, first + (screen.rows - 1) * rowBytes, first);
    std::fill(first + (screen.rows - 2) * rowBytes, first + (screen.rows - 1) * rowBytes, 0);
}

}  // namespace astable
