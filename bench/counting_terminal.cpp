#include "counting_terminal.h"

#include <fcntl.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <stdexcept>

namespace astable::bench {
namespace {

// Room for the largest screen change, so that the device never waits on a full pipe.
constexpr int pipeBytes = 1 << 20;

void makePipe(std::FILE*& readEnd, std::FILE*& writeEnd) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("cannot make a pipe");
    readEnd = fdopen(fds[0], "r");
    writeEnd = fdopen(fds[1], "w");
}

}  // namespace

CountingTerminal::CountingTerminal() {
    // The terminal that the figures are for; the size is taken from the environment on a pipe.
    setenv("TERM", "xterm-256color", 1);
    setenv("LINES", "30", 1);
    setenv("COLUMNS", "80", 1);
    if (!std::setlocale(LC_ALL, "C.UTF-8")) throw std::runtime_error("no C.UTF-8 locale");
    makePipe(keysIn_, keysOut_);
    makePipe(shownIn_, shownOut_);
    fcntl(fileno(shownOut_), F_SETPIPE_SZ, pipeBytes);
    fcntl(fileno(shownIn_), F_SETFL, O_NONBLOCK);
    device_ = std::make_unique<TerminalDevice>(keysIn_, shownOut_, signals_);
    drain();  // the set-up: modes, palette
}

CountingTerminal::~CountingTerminal() {
    device_.reset();
    for (std::FILE* file : {keysIn_, keysOut_, shownIn_, shownOut_}) std::fclose(file);
}

std::size_t CountingTerminal::show(const Screen& screen) {
    // A key waiting, so that the device shows the screen and returns at once.
    std::fputc('x', keysOut_);
    std::fflush(keysOut_);
    device_->nextKey(screen, false);
    return drain();
}

std::size_t CountingTerminal::drain() {
    std::size_t total = 0;
    char buffer[4096];
    ssize_t got;
    while ((got = read(fileno(shownIn_), buffer, sizeof buffer)) > 0) {
        total += static_cast<std::size_t>(got);
    }
    return total;
}

}  // namespace astable::bench
