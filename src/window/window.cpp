#include "window/window.h"

#include "session/session.h"
#include "window/window_device.h"

namespace astable {

int runInWindow(const std::filesystem::path& tablesDir,
                const std::optional<std::filesystem::path>& snapshotsDir) {
    std::optional<Snapshots> snapshots;
    return runSession(tablesDir, [&](SessionSignals& signals) {
        if (snapshotsDir) snapshots.emplace(*snapshotsDir);
        return std::make_unique<WindowDevice>(signals, snapshots ? &*snapshots : nullptr);
    });
}

}  // namespace astable
