#pragma once
// The graphics screen's pixels under its text grid (mode 12).

#include "screen.h"

namespace astable {

// Paints the character of text cell (row, column) over its 8x16 pixels: the glyph in the cell's
// foreground, the rest of the cell in colour 0.
void paintCell(Screen& screen, int row, int column);

// Moves the pixels of text rows 2 to R-1 up by one row of cells and blanks row R-1 in colour 0;
// row R keeps its pixels.
void scrollPixels(Screen& screen);

}  // namespace astable
