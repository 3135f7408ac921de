#include "terminal/terminal.h"

#include <clocale>
#include <cstdio>
#include <iostream>

#include "common/exit_status.h"
#include "shell/main_program.h"
#include "terminal/terminal_device.h"

namespace astable {
int runInTerminal(const std::filesystem::path& tablesDir, TerminalDevice::Snapshot snapshot) {
    std::setlocale(LC_ALL, "");
    // The handlers come first, so that ncurses leaves these signals to us.
    SessionSignals signals;
    try {
        TerminalDevice device(stdin, stdout, signals, std::move(snapshot));
        Console console(device);
        return runToEnd(console, tablesDir);
    } catch (const std::runtime_error& error) {
        std::cerr << "astable: " << error.what() << '\n';
        return exitStatus::failed;
    }
}

}  // namespace astable
