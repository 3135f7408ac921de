#pragma once
// A whole interactive session, the same for every front end that shows the designer.

#include <filesystem>
#include <functional>
#include <memory>

#include "common/failure.h"
#include "os/session_signals.h"
#include "screen/device.h"
#include "shell/main_program.h"

namespace astable {

// Installs the session's signal handlers, then opens the device with `openDevice` and runs the
// designer on it to the end (runToEnd); returns the exit status. A device that cannot be opened
// (the failure of `openDevice`) or a session that ended with a failure, such as a snapshot that
// cannot be written, is reported with its status. The device is closed, giving the terminal or the
// window back, before the handlers go, and before the program dies of a fatal signal that came
// (raiseFatal).
using DeviceHandle = std::unique_ptr<Device>;
using DeviceOpener = std::function<Result<DeviceHandle>(SessionSignals&)>;
int runSession(const std::filesystem::path& tablesDir, const DeviceOpener& openDevice,
               const SpeedCheck& speedCheck = {});

}  // namespace astable
