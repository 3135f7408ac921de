#pragma once
// The screen as pixels: the 8x16 font, the text cells of the graphics screen, and the raster of
// a whole screen with the palette that pictures and windows show it in.

#include <array>
#include <cstdint>
#include <vector>

#include "screen.h"

namespace astable {

// An 8x16 glyph: one byte for each pixel row from the top, the leftmost pixel in the high bit.
using Glyph = std::array<std::uint8_t, cellHeight>;

// The glyph of each code page 437 character: GNU Unifont's glyph of its Unicode form for 32-255
// (generated at build time); 0-31 are blank.
extern const std::array<Glyph, 256> font;

struct Rgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    bool operator==(const Rgb&) const = default;
};

// The standard VGA default palette of the 16 PC colours.
inline constexpr std::array<Rgb, 16> vgaPalette = {{
    {0, 0, 0},
    {0, 0, 170},
    {0, 170, 0},
    {0, 170, 170},
    {170, 0, 0},
    {170, 0, 170},
    {170, 85, 0},
    {170, 170, 170},
    {85, 85, 85},
    {85, 85, 255},
    {85, 255, 85},
    {85, 255, 255},
    {255, 85, 85},
    {255, 85, 255},
    {255, 255, 85},
    {255, 255, 255},
}};

// Colour indexes 0-15, row by row.
struct Raster {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> indexes;
};

// What `screen` shows, without the cursor: the text screen at 640x400, each cell's glyph in its
// foreground on its background; the graphics screen at 640x480, its pixels as they are.
Raster rasterOf(const Screen& screen);

// rasterOf(screen) with the cursor, when the screen shows it, as the window and the terminal's
// pictures draw it: an underline over the two bottom pixel rows of the cursor's cell in the
// current foreground colour (a full line shows it in column 80).
Raster rasterWithCursor(const Screen& screen);

// Paints the character of text cell (row, column) of the graphics screen over its 8x16 pixels:
// the glyph in the cell's foreground, the rest of the cell in colour 0.
void paintCell(Screen& screen, int row, int column);

// Moves the pixels of text rows 2 to R-1 up by one row of cells and blanks row R-1 in colour 0;
// row R keeps its pixels.
void scrollPixels(Screen& screen);

}  // namespace astable
