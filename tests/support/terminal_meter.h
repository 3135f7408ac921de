#pragma once
// What the terminal front end writes: a TerminalDevice run on a pseudo-terminal of its own, with
// a fake terminal on the other side that answers the start-up query and records every byte.
// For tests and benchmarks.

#include <string>
#include <vector>

#include "screen/screen.h"

namespace astable {

// How the fake terminal answers the query for pictures.
enum class FakeTerminal {
    silent,  // not at all
    plain,   // DA1 without sixel
    sixel,   // DA1 with sixel (attribute 4)
    kitty,   // the kitty query's OK, then DA1
};

struct TerminalOutput {
    std::string start;               // written while the device started
    std::vector<std::string> shown;  // written to show each screen, in turn
};

// Shows `screens` in turn (TerminalDevice::show) on a new TerminalDevice for the terminal type
// in $TERM, on a pseudo-terminal of `columns` x `rows` cells of 10x20 pixels, and returns what
// it wrote. Installs the session's signal handlers while it runs. Throws std::runtime_error
// when there is no pseudo-terminal or the device does not answer within 10 seconds.
TerminalOutput terminalOutput(const std::vector<Screen>& screens, FakeTerminal terminal,
                              int columns = 80, int rows = 30);

// The bytes of the characters (UTF-8) of the cells whose look (cellPicture: the character, the
// background, and the foreground unless the character is a blank) differs between the two
// screens: the least a terminal without pixels can be sent for the change.
std::size_t changedCellBytes(const Screen& before, const Screen& after, bool utf8);

}  // namespace astable
