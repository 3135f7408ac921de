#include "script/script_device.h"

#include <filesystem>
#include <iostream>
#include <memory>

#include "common/exit_status.h"
#include "edge/png_writer.h"
#include "edge/report.h"
#include "screen/console.h"
#include "script/script_file.h"
#include "script/transcript.h"
#include "shell/main_program.h"

namespace astable {
ScriptDevice::ScriptDevice(std::istream& script, std::ostream& out, Snapshot snapshot)
    : keys_(*script.rdbuf()), out_(out), snapshot_(std::move(snapshot)) {}

void ScriptDevice::emit(const Screen& screen, const int* exitStatus) {
    auto object = transcriptObject(screen, ++screens_, beeps_);
    if (snapshot_) {
        std::string path = snapshot_(screen);
        if (!path.empty()) object["png"] = path;
    }
    if (exitStatus) object["exit"] = *exitStatus;
    out_ << object.dump() << '\n' << std::flush;
}

Key ScriptDevice::nextKey(const Screen& screen, bool lineStart) {
    if (lineStart) {
        emit(screen, nullptr);
        if (!keys_.startLine()) throw SessionEnded(exitStatus::inputEnded);
    }
    for (;;) {
        Key key = keys_.next();
        if (key.kind != Key::Kind::character || key.character != 0) return key;
        bell();
    }
}

void ScriptDevice::finish(const Screen& screen, int exitStatus) { emit(screen, &exitStatus); }

int runScriptSession(std::istream& script, std::ostream& out, const std::filesystem::path& tablesDir,
                     ScriptDevice::Snapshot snapshot) {
    ScriptDevice device(script, out, std::move(snapshot));
    Console console(device);
    const int status = runToEnd(console, tablesDir);
    device.finish(console.screen(), status);
    return status;
}

}  // namespace astable

namespace astable {
namespace {

// A picture of each transcript object in `folder`, or none without one.
ScriptDevice::Snapshot snapshotsIn(const std::optional<std::string>& folder) {
    if (!folder) return {};
    auto snapshots = std::make_shared<Snapshots>(*folder);
    return [snapshots](const Screen& screen) { return snapshots->take(screen); };
}

}  // namespace

int runScript(const std::string& name, const std::filesystem::path& tablesDir,
              const std::optional<std::string>& snapshotsDir) {
    Result<std::unique_ptr<ScriptFile>> file = ScriptFile::open(name);
    if (auto* failure = std::get_if<Failure>(&file)) return reportFailure(*failure);
    std::istream script(std::get<std::unique_ptr<ScriptFile>>(file).get());
    try {
        return runScriptSession(script, std::cout, tablesDir, snapshotsIn(snapshotsDir));
    } catch (const SnapshotFailed& failure) {
        return reportFailure({failure.what()});
    } catch (const ScriptReadFailed& failure) {
        return reportFailure({failure.what()});
    }
}

}  // namespace astable
