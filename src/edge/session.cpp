#include "edge/session.h"

#include <stdexcept>

#include "edge/report.h"
#include "screen/console.h"
#include "shell/main_program.h"

namespace astable {

int runSession(const std::filesystem::path& tablesDir, const DeviceOpener& openDevice) {
    // The handlers come first: ncurses then leaves these signals to us, and Ctrl-C in the
    // terminal that launched a window is told from a close.
    SessionSignals signals;
    try {
        std::unique_ptr<Device> device = openDevice(signals);
        Console console(*device);
        return runToEnd(console, tablesDir);
    } catch (const std::runtime_error& error) {
        return reportFailure({error.what()});
    }
}

}  // namespace astable
