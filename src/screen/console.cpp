#include "console.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "graphics.h"
#include "numbers.h"
#include "raster.h"

namespace astable {
namespace {

Cell blankCell(const Screen& screen) {
    if (screen.mode == 12) return Cell{' ', 0, 0, false};
    return Cell{' ', static_cast<std::uint8_t>(screen.foreground),
                static_cast<std::uint8_t>(screen.background & 7), true};
}

// A mode, colour or position outside its range is a caller's mistake that would write outside
// the screen: it stops the program at once, in every build, rather than being clamped.
void require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "astable: %s out of range\n", what);
    std::abort();
}

bool isColour(int value) { return value >= 0 && value <= 15; }

}  // namespace

std::optional<std::string> replyOf(std::string_view typed) {
    size_t start = typed.find_first_not_of(' ');
    if (start == std::string_view::npos) return std::string();
    std::string_view rest = typed.substr(start);
    std::string_view reply;
    std::string_view after;
    if (rest.front() == '"') {
        size_t close = rest.find('"', 1);
        reply =
            rest.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
        after = close == std::string_view::npos ? std::string_view() : rest.substr(close + 1);
    } else {
        size_t comma = rest.find(',');
        reply = rest.substr(0, comma);
        after = comma == std::string_view::npos ? std::string_view() : rest.substr(comma);
        reply = reply.substr(0, reply.find_last_not_of(' ') + 1);
    }
    if (after.find_first_not_of(' ') != std::string_view::npos) return std::nullopt;
    return std::string(reply);
}

Console::Console(Device& device) : device_(device) { clearScreen(); }

void Console::setScreenMode(int mode) {
    require(mode == 0 || mode == 12, "screen mode");
    if (mode == screen_.mode) return;
    screen_.mode = mode;
    if (mode == 12) {
        screen_.rows = graphicsModeRows;
        screen_.pixels.assign(pixelWidth * pixelHeight, 0);
        screen_.foreground = 15;
        screen_.graphicsCursor = {pixelWidth / 2, pixelHeight / 2};
    } else {
        screen_.rows = textModeRows;
        screen_.pixels.clear();
    }
    clearScreen();
}

void Console::clearScreen() {
    std::fill(screen_.cells.begin(), screen_.cells.end(), blankCell(screen_));
    std::fill(screen_.pixels.begin(), screen_.pixels.end(), 0);
    screen_.cursorRow = 1;
    screen_.cursorColumn = 1;
}

void Console::setColor(int foreground, int background) {
    require(isColour(foreground) && isColour(background), "colour");
    screen_.foreground = foreground;
    screen_.background = background;
}

void Console::setColor(int foreground) {
    require(isColour(foreground), "colour");
    screen_.foreground = foreground;
}

void Console::plotPoint(int x, int y) { astable::plotPoint(screen_, x, y); }

void Console::drawLine(int x1, int y1, int x2, int y2) {
    astable::drawLine(screen_, x1, y1, x2, y2);
}

void Console::drawBox(int x1, int y1, int x2, int y2) { astable::drawBox(screen_, x1, y1, x2, y2); }

void Console::drawCircle(int x, int y, float radius) { astable::drawCircle(screen_, x, y, radius); }

void Console::floodFill(int x, int y, int fill, int border) {
    astable::floodFill(screen_, x, y, fill, border);
}

void Console::drawPath(std::string_view path) { astable::drawPath(screen_, path); }

void Console::locate(int row, int column) {
    require(row >= 1 && row <= screen_.rows && column >= 1 && column <= textColumns,
            "locate position");
    screen_.cursorRow = row;
    screen_.cursorColumn = column;
}

void Console::write(char character) {
    if (screen_.cursorColumn > textColumns) lineEnd();
    Cell& cell = screen_.cell(screen_.cursorRow, screen_.cursorColumn);
    cell = blankCell(screen_);
    cell.character = static_cast<std::uint8_t>(character);
    cell.written = true;
    if (screen_.mode == 12) {
        cell.foreground = static_cast<std::uint8_t>(screen_.foreground);
        paintCell(screen_, screen_.cursorRow, screen_.cursorColumn);
    }
    ++screen_.cursorColumn;
}

void Console::lineEnd() {
    screen_.cursorColumn = 1;
    if (screen_.cursorRow < screen_.rows - 1) {
        ++screen_.cursorRow;
        return;
    }
    screen_.cursorRow = screen_.rows - 1;
    scroll();
}

void Console::scroll() {
    const int last = screen_.rows - 1;  // the last row of the scrolling area
    auto first = screen_.cells.begin();
    std::copy(first + textColumns, first + last * textColumns, first);
    std::fill(first + (last - 1) * textColumns, first + last * textColumns, blankCell(screen_));
    if (screen_.mode == 12) scrollPixels(screen_);
    for (Position& p : typedAt_) {
        if (p.row <= last) --p.row;
    }
}

void Console::printText(std::string_view text) {
    int room = textColumns + 1 - screen_.cursorColumn;
    if (screen_.cursorColumn > 1 && static_cast<int>(text.size()) > room) lineEnd();
    for (char c : text) write(c);
}

void Console::printLine(std::string_view text) {
    printText(text);
    lineEnd();
}

void Console::printNumber(float x) { printText(numericPrintForm(x)); }

void printLineAt(Console& console, int row, int column, std::string_view text) {
    console.locate(row, column);
    console.printLine(text);
}

void Console::beep() { device_.bell(); }

std::string Console::editLine() {
    std::string line;
    typedAt_.clear();
    screen_.cursorVisible = true;
    for (bool lineStart = true;; lineStart = false) {
        Key key = device_.nextKey(screen_, lineStart);
        if (key.kind == Key::Kind::enter) break;
        if (key.kind == Key::Kind::backspace) {
            if (line.empty()) continue;
            line.pop_back();
            Position p = typedAt_.back();
            typedAt_.pop_back();
            if (p.row < 1) continue;  // scrolled off the top
            locate(p.row, p.column);
            write(' ');
            locate(p.row, p.column);
        } else if (line.size() >= maxLineLength) {
            beep();
        } else {
            if (screen_.cursorColumn > textColumns) lineEnd();
            typedAt_.push_back({screen_.cursorRow, screen_.cursorColumn});
            write(static_cast<char>(key.character));
            line += static_cast<char>(key.character);
        }
    }
    screen_.cursorVisible = false;
    typedAt_.clear();
    return line;
}

std::string Console::readLine(std::string_view prompt) {
    for (char c : prompt) write(c);
    for (;;) {
        std::string typed = editLine();
        lineEnd();
        if (std::optional<std::string> reply = replyOf(typed)) return *reply;
        lineEnd();
        for (char c : std::string_view("Redo from start")) write(c);
        lineEnd();
        for (char c : prompt) write(c);
    }
}

}  // namespace astable
