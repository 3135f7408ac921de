#pragma once
// The console's whole visible state as one plain, copyable value. Front ends, the PNG writer and
// the transcript read it; only the Console changes it.

#include <array>
#include <cstdint>
#include <vector>

namespace astable {

inline constexpr int textColumns = 80;
inline constexpr int textModeRows = 25;
inline constexpr int graphicsModeRows = 30;
inline constexpr int pixelWidth = 640;
inline constexpr int pixelHeight = 480;
inline constexpr int cellWidth = 8;
inline constexpr int cellHeight = 16;

// One character cell: a code page 437 character and its colours as shown (a text-mode
// background of 8-15 is already reduced to 0-7). On the graphics screen `written` tells whether
// a character was written into the cell since the mode was set; on the text screen it is always
// true.
struct Cell {
    std::uint8_t character = ' ';
    std::uint8_t foreground = 7;
    std::uint8_t background = 0;
    bool written = true;
    bool operator==(const Cell&) const = default;
};

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

struct Screen {
    int mode = 0;             // 0: 80x25 text; 12: 640x480 graphics with an 80x30 text grid
    int rows = textModeRows;  // R: 25 or 30
    std::array<Cell, graphicsModeRows * textColumns> cells{};
    int cursorRow = 1;           // 1..rows
    int cursorColumn = 1;        // 1..81; 81 means the line is full
    bool cursorVisible = false;  // only while a line is read
    int foreground = 7;          // current colours, as given to setColor
    int background = 0;
    std::vector<std::uint8_t> pixels;  // mode 12 only: 640x480 colour indexes, row by row
    Point graphicsCursor{};

    Cell& cell(int row, int column) { return cells[(row - 1) * textColumns + (column - 1)]; }
    const Cell& cell(int row, int column) const {
        return cells[(row - 1) * textColumns + (column - 1)];
    }
    bool operator==(const Screen&) const = default;
};

}  // namespace astable
