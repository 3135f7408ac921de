#pragma once
// The console: the text screen with its cursor, colours, items and scrolling, the line editor and
// (in mode 12) the graphics screen. An exact, deterministic model: it touches no terminal and no
// file; keys come from, and the bell goes to, a Device.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device.h"
#include "screen.h"

namespace astable {

inline constexpr int maxLineLength = 255;

// The reply that a typed line gives: leading blanks skipped; a quoted reply runs to the closing
// quote and keeps its blanks; an unquoted one runs to the first comma, trailing blanks removed.
// No reply (nullopt) when anything but blanks follows it: the console asks again.
std::optional<std::string> replyOf(std::string_view typed);

class Console;

// locate, then printLine: how every screen writes its fixed texts.
void printLineAt(Console& console, int row, int column, std::string_view text);

class Console {
public:
    explicit Console(Device& device);

    const Screen& screen() const { return screen_; }

    // 0: the 80x25 text screen; 12: the 640x480 graphics screen with its 80x30 text grid. Asking
    // for the mode in force changes nothing; a switch clears the screen.
    void setScreenMode(int mode);
    // Blanks every row in the current colours and puts the cursor on row 1, column 1.
    void clearScreen();
    // Text screen: foreground 0-15 and background 0-15, of which 8-15 show as 0-7.
    void setColor(int foreground, int background);
    // Graphics screen: the foreground alone, for all later drawing and text.
    void setColor(int foreground);
    // The drawing operations of the graphics screen, on this console's screen (see graphics.h).
    void plotPoint(int x, int y);
    void drawLine(int x1, int y1, int x2, int y2);
    void drawBox(int x1, int y1, int x2, int y2);
    void drawCircle(int x, int y, float radius);
    void floodFill(int x, int y, int fill, int border);
    void drawPath(std::string_view path);
    void locate(int row, int column);
    // Writes the text as an item: it starts on the next row when it does not fit on this one.
    void printText(std::string_view text);
    // printText, then a line end.
    void printLine(std::string_view text);
    // Writes x in its numeric print form as an item.
    void printNumber(float x);
    // Writes the prompt and returns the reply of the line the user types (see replyOf); asks
    // again after "Redo from start" while a line gives no reply.
    std::string readLine(std::string_view prompt);
    // Sounds the bell once; the screen does not change.
    void beep();

private:
    struct Position {
        int row;
        int column;
    };
    void write(char character);
    void lineEnd();
    void scroll();
    std::string editLine();

    Device& device_;
    Screen screen_;
    std::vector<Position> typedAt_;  // where each character of the line being read stands
};

}  // namespace astable
