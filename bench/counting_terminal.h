#pragma once
// The terminal front end on a pair of pipes, counting the bytes it writes to the terminal.

#include <cstdio>
#include <memory>

#include "frontends/terminal_device.h"

namespace astable::bench {

class CountingTerminal {
public:
    // A TerminalDevice on pipes, as an xterm-256color terminal of 80x30 under a UTF-8 locale
    // (set for the whole process). Throws std::runtime_error when it cannot be made.
    CountingTerminal();
    ~CountingTerminal();
    CountingTerminal(const CountingTerminal&) = delete;
    CountingTerminal& operator=(const CountingTerminal&) = delete;

    // Has the device show `screen` as it does while waiting for a key, and returns the number of
    // bytes it wrote to the terminal.
    std::size_t show(const Screen& screen);

private:
    std::size_t drain();

    std::FILE* keysIn_;   // the device reads keys from here
    std::FILE* keysOut_;  // the benchmark types into here
    std::FILE* shownIn_;  // the benchmark reads what the device wrote from here
    std::FILE* shownOut_;
    SessionSignals signals_;
    std::unique_ptr<TerminalDevice> device_;
};

}  // namespace astable::bench
