#include "session/session.h"

#include "os/report.h"
#include "screen/console.h"
#include "shell/main_program.h"

namespace astable {

int runSession(const std::filesystem::path& tablesDir, const DeviceOpener& openDevice,
               const SpeedCheck& speedCheck) {
    // The handlers come first: ncurses then leaves these signals to us, and Ctrl-C in the
    // terminal that launched a window is told from a close.
    SessionSignals signals;
    Result<int> ended = 0;
    {
        const Result<DeviceHandle> device = openDevice(signals);
        if (const Failure* failure = failureOf(device)) {
            ended = *failure;
        } else {
            Console console(*std::get<DeviceHandle>(device));
            ended = runToEnd(console, tablesDir, speedCheck);
        }
    }
    // The device is closed: the report is not lost to the full-screen terminal.
    const Failure* failure = failureOf(ended);
    const int status = failure ? reportFailure(*failure) : std::get<int>(ended);
    signals.raiseFatal();  // the device is closed: the terminal or the window is given back
    return status;
}

}  // namespace astable
