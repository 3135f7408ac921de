#pragma once
// The graphics screen in a terminal without pixels: each 8x16 cell reduced to one block,
// sextant or braille character in two of the cell's colours.

#include <array>
#include <cstdint>

#include "screen/screen.h"

namespace astable {

// The colour indexes of one cell, row by row.
using CellPixels = std::array<std::uint8_t, cellWidth * cellHeight>;

// One character cell that stands for a cell's pixels.
struct CellPicture {
    char32_t character = U' ';
    std::uint8_t foreground = 0;
    std::uint8_t background = 0;
    bool operator==(const CellPicture&) const = default;
};

// The pixels of text cell (row, column) of a mode 12 screen.
CellPixels cellPixels(const Screen& screen, int row, int column);

// What text cell (row, column) of `screen` shows in a terminal without pixels: its character
// in its colours, or, on the graphics screen where no character was written, its pixels reduced
// to one character (reduceCell).
CellPicture cellPicture(const Screen& screen, int row, int column, bool utf8);

// Reduces a cell's pixels to one character: the background is the most frequent colour, the
// foreground the one that stands out most from it (count times contrast), and every pixel goes
// to the nearer of the two. Solid shapes become the quadrant or sextant block that matches
// them best; thin lines, which a block would lose or thicken, become braille dots, one for each
// 4x4 square that the line touches. Without `utf8`, ASCII stand-ins: '#' for a block, '|', '-'
// or '+' for the shape of a line.
CellPicture reduceCell(const CellPixels& pixels, bool utf8);

}  // namespace astable
