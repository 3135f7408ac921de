#pragma once
// The terminal as a Device (ncursesw): shows the Screen value full screen and reads keys.

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "common/failure.h"
#include "os/session_signals.h"
#include "screen/device.h"
#include "screen/raster.h"
#include "terminal/terminal_cells.h"
#include "terminal/terminal_escape.h"
#include "terminal/terminal_query.h"

struct screen;  // ncurses' SCREEN

namespace astable {

class TerminalDevice : public Device {
public:
    // Takes a picture of the screen at each wait for the first key of a line.
    using Snapshot = std::function<void(const Screen&)>;

    // Takes over the terminal that reads from `in` and writes to `out` (of type $TERM): full
    // screen, keys one at a time, no echo. Ending signals noted by `signals` end the session;
    // Ctrl-Z and SIGTSTP suspend it.
    // Asks the terminal once whether it shows pictures, waiting at most 200 ms for its answer.
    // Fails, before anything is written, when the terminal's type is unknown or cannot move the
    // cursor anywhere or clear the screen.
    static Result<std::unique_ptr<TerminalDevice>> open(std::FILE* in, std::FILE* out,
                                                        SessionSignals& signals,
                                                        Snapshot snapshot = {});
    // Gives the terminal back in the modes it had.
    ~TerminalDevice() override;
    TerminalDevice(const TerminalDevice&) = delete;
    TerminalDevice& operator=(const TerminalDevice&) = delete;

    // Shows `screen` (see show), then waits for a key. Throws SessionEnded with 3 for Ctrl-D at
    // a line start or the end of the input, 130 for Ctrl-C, 128 + the signal's number for
    // SIGINT, SIGTERM and SIGHUP.
    Key nextKey(const Screen& screen, bool lineStart) override;
    void bell() override;

    // Shows `screen` now, sending only what changed, and nothing when it is the screen shown
    // last: as characters, or, on the graphics screen of a terminal that shows pictures and has
    // room for this one, as its exact pixels.
    void show(const Screen& screen);

private:
    TerminalDevice(screen* terminal, std::FILE* in, std::FILE* out, SessionSignals& signals,
                   Snapshot snapshot);

    bool showsPixels(const Screen& screen) const;
    void showPicture(const Screen& screen);
    void hidePicture();
    void drawCells(const Screen& screen, const std::vector<int>& rows);
    bool waitForInput(int timeoutMilliseconds);
    void suspend(const Screen& screen);
    void resize();

    screen* terminal_;
    int inFd_;
    int outFd_;
    SessionSignals& signals_;
    Snapshot snapshot_;
    ColourSupport colours_;
    bool utf8_;
    PixelProtocol pixels_ = PixelProtocol::none;
    EscapeSequence escape_;          // where the characters read stand in an escape sequence
    std::optional<Screen> shown_;    // the screen shown last, until the terminal's size changes
    std::optional<Raster> picture_;  // the pixels the terminal shows, while it shows a picture
};

}  // namespace astable
