#pragma once
// A whole interactive session, the same for every front end that shows the designer.

#include <filesystem>
#include <functional>
#include <memory>

#include "os/session_signals.h"
#include "screen/device.h"

namespace astable {

// Installs the session's signal handlers, then opens the device with `openDevice` and runs the
// designer on it to the end (runToEnd); returns the exit status. A device that cannot be opened
// or a snapshot that cannot be written (std::runtime_error) ends the session with its reason
// reported and status 1. The device is closed, giving the terminal or the window back, before
// the handlers go, and before the program dies of a fatal signal that came (raiseFatal).
using DeviceOpener = std::function<std::unique_ptr<Device>(SessionSignals&)>;
int runSession(const std::filesystem::path& tablesDir, const DeviceOpener& openDevice);

}  // namespace astable
