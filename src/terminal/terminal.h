#pragma once
// The terminal front end (ncursesw): the designer full screen in this terminal.

#include <filesystem>

#include "terminal/terminal_device.h"

namespace astable {

// Runs the whole program in the terminal and returns its exit status; restores the terminal on
// every way out. `snapshot`, if given, takes a picture at each wait for the first key of a line;
// when it throws, the program ends with the reason on standard error and status 1.
int runInTerminal(const std::filesystem::path& tablesDir, TerminalDevice::Snapshot snapshot = {});

}  // namespace astable
