#pragma once
// The drawing operations of the graphics screen (mode 12), as pure functions on the Screen value.
// Each draws in the screen's foreground colour with solid one-pixel lines and moves the graphics
// cursor as its comment says. Coordinates may lie anywhere: only the pixels that fall on the
// 640x480 screen are painted. On a screen without pixels (the text screen) nothing is painted.

#include <string_view>

#include "screen.h"

namespace astable {

// Sets pixel (x, y); the cursor ends on it.
void plotPoint(Screen& screen, int x, int y);

// The straight line from (x1, y1) to (x2, y2), both ends included; the cursor ends on (x2, y2).
void drawLine(Screen& screen, int x1, int y1, int x2, int y2);

// The four sides of the rectangle with opposite corners (x1, y1) and (x2, y2); the cursor ends
// on (x2, y2).
void drawBox(Screen& screen, int x1, int y1, int x2, int y2);

// The outline of the circle centred on (x, y), its radius rounded to whole pixels (halves away
// from zero; radius 0 is the centre alone). A negative or not-a-number radius draws nothing, and
// one beyond 2^24 pixels is drawn as 2^24. The cursor ends on the centre.
void drawCircle(Screen& screen, int x, int y, float radius);

// Gives colour `fill` to every pixel reachable from (x, y) through horizontal and vertical
// neighbours without crossing a pixel of colour `border`, painting over every other colour. A
// start on a border pixel or off the screen paints nothing. The cursor ends on (x, y).
void floodFill(Screen& screen, int x, int y, int fill, int border);

// Runs a path from the cursor: moves of a letter and a decimal count n, U (0,-n), D (0,+n),
// L (-n,0), R (+n,0), E (+n,-n), F (+n,+n), G (-n,+n), H (-n,-n). Each move draws the line from
// the cursor to the cursor plus its vector, both ends included, and leaves the cursor there.
// Malformed paths: at the first move that is not an upper-case move letter followed by at least
// one digit, the rest of the path is ignored; the moves before it stand. Counts and the cursor
// stop at the limits of int.
void drawPath(Screen& screen, std::string_view path);

}  // namespace astable
