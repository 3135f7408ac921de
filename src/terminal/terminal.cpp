#include "terminal/terminal.h"

#include <clocale>
#include <cstdio>

#include "os/png_writer.h"
#include "session/session.h"
#include "terminal/terminal_device.h"

namespace astable {

int runInTerminal(const std::filesystem::path& tablesDir,
                  const std::optional<std::filesystem::path>& snapshotsDir) {
    std::setlocale(LC_ALL, "");
    std::optional<Snapshots> snapshots;
    return runSession(tablesDir, [&](SessionSignals& signals) {
        TerminalDevice::Snapshot snapshot;
        if (snapshotsDir) {
            snapshots.emplace(*snapshotsDir);
            snapshot = [&](const Screen& screen) { snapshots->take(screen); };
        }
        return std::make_unique<TerminalDevice>(stdin, stdout, signals, std::move(snapshot));
    });
}

}  // namespace astable
