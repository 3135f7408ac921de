#pragma once
// The terminal front end (ncursesw): the designer full screen in this terminal.

#include <filesystem>


namespace astable {

// Runs the whole program in the terminal and returns its exit status; restores the terminal on
// every way out.
int runInTerminal(const std::filesystem::path& tablesDir);

}  // namespace astable
