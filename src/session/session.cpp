#include "session/session.h"

#include <stdexcept>

#include "os/report.h"
#include "screen/console.h"
#include "shell/main_program.h"

namespace astable {

int runSession(const std::filesystem::path& tablesDir, const DeviceOpener& openDevice) {
    // The handlers come first: ncurses then leaves these signals to us, and Ctrl-C in the
    // terminal that launched a window is told from a close.
    SessionSignals signals;
    int status = 0;
    try {
        std::unique_ptr<Device> device = openDevice(signals);
        Console console(*device);
        status = runToEnd(console, tablesDir);
    } catch (const std::runtime_error& error) {
        status = reportFailure({error.what()});
    }
    signals.raiseFatal();  // the device is closed: the terminal or the window is given back
    return status;
}

}  // namespace astable
