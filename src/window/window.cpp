#include "window/window.h"

#include "session/session.h"
#include "window/window_device.h"

namespace astable {

int runInWindow(const std::filesystem::path& tablesDir,
                const std::optional<std::filesystem::path>& snapshotsDir) {
    std::optional<Snapshots> snapshots;
    return runSession(tablesDir, [&](const SessionSignals& signals) -> Result<DeviceHandle> {
        if (snapshotsDir) {
            Result<Snapshots> made = Snapshots::make(*snapshotsDir);
            if (const Failure* failure = failureOf(made)) return *failure;
            snapshots.emplace(std::get<Snapshots>(std::move(made)));
        }
        return std::make_unique<WindowDevice>(signals, snapshots ? &*snapshots : nullptr);
    });
}

}  // namespace astable
