#include "terminal/terminal.h"

#include <clocale>
#include <cstdio>

#include "os/png_writer.h"
#include "session/session.h"
#include "terminal/terminal_device.h"

namespace astable {

int runInTerminal(const std::filesystem::path& tablesDir,
                  const std::optional<std::filesystem::path>& snapshotsDir,
                  const SpeedCheck& speedCheck) {
    std::setlocale(LC_ALL, "");
    std::optional<Snapshots> snapshots;
    return runSession(
        tablesDir,
        [&](SessionSignals& signals) -> Result<DeviceHandle> {
            TerminalDevice::Snapshot snapshot;
            if (snapshotsDir) {
                Result<Snapshots> made = Snapshots::make(*snapshotsDir);
                if (const Failure* failure = failureOf(made)) return *failure;
                snapshots.emplace(std::get<Snapshots>(std::move(made)));
                snapshot = [&](const Screen& screen) { snapshots->takeOrEndSession(screen); };
            }
            Result<std::unique_ptr<TerminalDevice>> device =
                TerminalDevice::open(stdin, stdout, signals, std::move(snapshot));
            if (const Failure* failure = failureOf(device)) return *failure;
            return DeviceHandle(std::get<std::unique_ptr<TerminalDevice>>(std::move(device)));
        },
        speedCheck);
}

}  // namespace astable
