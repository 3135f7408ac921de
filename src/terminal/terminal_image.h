#pragma once
// The graphics screen as exact pixels in terminals that show pictures: sixel images and the
// kitty graphics protocol. Pure functions: bytes in, bytes out.

#include <cstdint>
#include <string>
#include <vector>

#include "screen/raster.h"

namespace astable {

// A sixel image, for the top left corner of the terminal, of the pixels of `now` that differ
// from `before` (every pixel when `before` is null; both of one size). The other pixels are
// transparent, so the terminal keeps what it shows there; the image ends after the last
// six-pixel band that holds a changed pixel. Colour registers 0-15 are set to the VGA colours
// (in whole percent, as sixel gives them) of the colours it uses. Empty when nothing differs.
std::string sixelImage(const Raster& now, const Raster* before);

// True when a sixel image of the graphics screen fits a terminal of `rows` rows that is
// `width` x `height` pixels: its pixel size is known, and the image ends above the last row,
// so that drawing it never scrolls.
bool sixelFits(int rows, int width, int height);

// The kitty graphics commands that show `png` (a PNG file) as image 1 in place of the one shown
// before, scaled to `columns` x `rows` cells from the cursor, which stays where it is. The
// terminal is asked not to answer.
std::string kittyImage(const std::vector<std::uint8_t>& png, int columns, int rows);

// The kitty graphics command that removes image 1 and its placements.
extern const char* const kittyRemoval;

}  // namespace astable
