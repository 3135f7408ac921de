#pragma once
// Helpers for tests of the graphics screen's pixels.

#include <string>
#include <vector>

#include "screen/screen.h"

namespace astable::testing {

// A fresh graphics screen as the console makes it: all black, foreground 15, cursor (320, 240).
Screen graphicsScreen();

int pixelAt(const Screen& screen, int x, int y);

// The pixels of colour `colour`, row by row.
std::vector<Point> pixelsOf(const Screen& screen, int colour);

// The rectangle of `width` x `height` pixels from (left, top) as text, one line a pixel row:
// '.' for colour 0 and a hex digit for the others.
std::string pictureOf(const Screen& screen, int left, int top, int width, int height);

// Whether text cell (row, column) shows `character`: its glyph in `foreground`, the rest in 0.
bool cellShows(const Screen& screen, int row, int column, char character, int foreground);

}  // namespace astable::testing
