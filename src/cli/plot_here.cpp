#include "cli/plot_here.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>

#include "terminal/terminal_query.h"

namespace astable {
namespace {

// Asks the terminal with its echo and line editing off, so that its answer is neither shown nor
// held back until a line end, and gives its modes back.
bool showsSixel() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return false;
    termios saved{};
    if (tcgetattr(STDIN_FILENO, &saved) != 0) return false;
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    quiet.c_cc[VMIN] = 0;
    quiet.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &quiet) != 0) return false;
    const QueryReply reply =
        askForPixels(STDIN_FILENO, STDOUT_FILENO, std::chrono::milliseconds(200));
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    return reply.protocol == PixelProtocol::sixel;
}

}  // namespace

PlotHere plotHere() {
    PlotHere here{PlotTerminal::dumb, 80, 24};
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 1) {
        here.columns = size.ws_col;
        here.rows = size.ws_row - 1;  // a row for the prompt after it
    }
    if (showsSixel()) here.terminal = PlotTerminal::sixelgd;
    return here;
}

}  // namespace astable
