#include "raster.h"

#include <algorithm>

namespace astable {
namespace {

// Paints the glyph of `character` over the cell of (row, column) in `pixels`, an image 640
// pixels wide: glyph pixels in `foreground`, the others in `background`.
void paintGlyph(std::vector<std::uint8_t>& pixels, int row, int column, std::uint8_t character,
                std::uint8_t foreground, std::uint8_t background) {
    const Glyph& glyph = font[character];
    for (int line = 0; line < cellHeight; ++line) {
        auto at = pixels.begin() + ((row - 1) * cellHeight + line) * pixelWidth +
                  (column - 1) * cellWidth;
        for (int bit = 0; bit < cellWidth; ++bit, ++at) {
            *at = (glyph[line] & (0x80 >> bit)) ? foreground : background;
        }
    }
}

}  // namespace

Raster rasterOf(const Screen& screen) {
    if (screen.mode == 12) return Raster{pixelWidth, pixelHeight, screen.pixels};
    Raster raster{pixelWidth, textModeRows * cellHeight, {}};
    raster.indexes.resize(static_cast<std::size_t>(raster.width * raster.height));
    for (int row = 1; row <= textModeRows; ++row) {
        for (int column = 1; column <= textColumns; ++column) {
            const Cell& cell = screen.cell(row, column);
            paintGlyph(raster.indexes, row, column, cell.character, cell.foreground,
                       cell.background);
        }
    }
    return raster;
}

Raster rasterWithCursor(const Screen& screen) {
    Raster raster = rasterOf(screen);
    if (!screen.cursorVisible) return raster;
    constexpr int cursorLines = 2;
    const int left = (std::min(screen.cursorColumn, textColumns) - 1) * cellWidth;
    const int bottom = screen.cursorRow * cellHeight;
    for (int y = bottom - cursorLines; y < bottom; ++y) {
        std::fill_n(raster.indexes.begin() + y * pixelWidth + left, cellWidth,
                    static_cast<std::uint8_t>(screen.foreground & 15));
    }
    return raster;
}

void paintCell(Screen& screen, int row, int column) {
    const Cell& cell = screen.cell(row, column);
    paintGlyph(screen.pixels, row, column, cell.character, cell.foreground, 0);
}

void scrollPixels(Screen& screen) {
    const int rowBytes = cellHeight * pixelWidth;
    auto first = screen.pixels.begin();
    std::copy(first + rowBytes, first + (screen.rows - 1) * rowBytes, first);
    std::fill(first + (screen.rows - 2) * rowBytes, first + (screen.rows - 1) * rowBytes, 0);
}

}  // namespace astable
