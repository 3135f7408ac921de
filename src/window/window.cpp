#include "window/window.h"

#include "session/session.h"
#include "window/window_device.h"

namespace astable {

int runInWindow(const std::filesystem::path& tablesDir,
                const std::optional<std::filesystem::path>& snapshotsDir,
                const SpeedCheck& speedCheck) {
    std::optional<Snapshots> snapshots;
    return runSession(
        tablesDir,
        [&](SessionSignals& signals) -> Result<DeviceHandle> {
            if (snapshotsDir) {
                Result<Snapshots> made = Snapshots::make(*snapshotsDir);
                if (const Failure* failure = failureOf(made)) return *failure;
                snapshots.emplace(std::get<Snapshots>(std::move(made)));
            }
            Result<std::unique_ptr<WindowDevice>> device =
                WindowDevice::open(signals, snapshots ? &*snapshots : nullptr);
            if (const Failure* failure = failureOf(device)) return *failure;
            return DeviceHandle(std::get<std::unique_ptr<WindowDevice>>(std::move(device)));
        },
        speedCheck);
}

}  // namespace astable
