#include "window/window.h"

#include <iostream>

#include "common/exit_status.h"
#include "shell/main_program.h"
#include "window/window_device.h"

namespace astable {
int runInWindow(const std::filesystem::path& tablesDir,
                const std::optional<std::filesystem::path>& snapshotsDir) {
    // The handlers come first, so that Ctrl-C in the launching terminal is told from a close.
    SessionSignals signals;
    try {
        std::optional<Snapshots> snapshots;
        if (snapshotsDir) snapshots.emplace(*snapshotsDir);
        WindowDevice device(signals, snapshots ? &*snapshots : nullptr);
        Console console(device);
        return runToEnd(console, tablesDir);
    } catch (const std::runtime_error& error) {
        std::cerr << "astable: " << error.what() << '\n';
        return exitStatus::failed;
    }
}

}  // namespace astable
