#include "script/script_device.h"

#include <filesystem>
#include <iostream>
#include <memory>

#include "common/exit_status.h"
#include "os/png_writer.h"
#include "os/report.h"
#include "screen/console.h"
#include "script/script_file.h"
#include "script/transcript.h"
#include "shell/main_program.h"

namespace astable {
ScriptDevice::ScriptDevice(std::istream& script, std::ostream& out, Snapshot snapshot)
    : keys_(*script.rdbuf()), out_(out), snapshot_(std::move(snapshot)) {}

void ScriptDevice::emit(const Screen& screen, Result<int>* ended) {
    TranscriptNotes notes;
    notes.screenNumber = ++screens_;
    notes.beeps = beeps_;
    // The last object is written even when its picture cannot be: it says why the run failed.
    if (snapshot_ && !(ended && failureOf(*ended))) {
        const Result<std::string> path = snapshot_(screen);
        if (const Failure* failure = failureOf(path)) {
            if (!ended) {
                --screens_;  // this wait's object is not written: the last one takes its number
                throw SessionEnded(failure->status, failure->message);
            }
            *ended = *failure;
        } else if (!std::get<std::string>(path).empty()) {
            notes.png = std::get<std::string>(path);
        }
    }
    if (ended) {
        const Failure* failure = failureOf(*ended);
        notes.exitStatus = failure ? failure->status : std::get<int>(*ended);
        if (failure) notes.error = failure->message;
    }
    // A JSON text is UTF-8: a snapshot folder named in another encoding reads U+FFFD.
    out_ << transcriptLine(screen, notes) << std::flush;
    // No one reads the transcript any more: going on would only read the script to its end.
    if (!out_ && !ended) throw SessionEnded(exitStatus::failed);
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

Result<int> ScriptDevice::finish(const Screen& screen, Result<int> ended) {
    emit(screen, &ended);
    return ended;
}

int runScriptSession(std::istream& script, std::ostream& out,
                     const std::filesystem::path& tablesDir, ScriptDevice::Snapshot snapshot,
                     const SpeedCheck& speedCheck) {
    ScriptDevice device(script, out, std::move(snapshot));
    Console console(device);
    const Result<int> ended =
        device.finish(console.screen(), runToEnd(console, tablesDir, speedCheck));
    if (const Failure* failure = failureOf(ended)) return reportFailure(*failure);
    return std::get<int>(ended);
}

}  // namespace astable

namespace astable {
namespace {

// A picture of each transcript object in `folder`, or none without one; or the failure to make
// the folder.
Result<ScriptDevice::Snapshot> snapshotsIn(const std::optional<std::string>& folder) {
    if (!folder) return ScriptDevice::Snapshot{};
    Result<Snapshots> made = Snapshots::make(*folder);
    if (const Failure* failure = failureOf(made)) return *failure;
    auto snapshots = std::make_shared<Snapshots>(std::get<Snapshots>(std::move(made)));
    return ScriptDevice::Snapshot(
        [snapshots](const Screen& screen) { return snapshots->take(screen); });
}

}  // namespace

int runScript(const std::string& name, std::ostream& out, const std::filesystem::path& tablesDir,
              const std::optional<std::string>& snapshotsDir, const SpeedCheck& speedCheck) {
    Result<std::unique_ptr<ScriptFile>> file = ScriptFile::open(name);
    if (auto* failure = std::get_if<Failure>(&file)) return reportFailure(*failure);
    Result<ScriptDevice::Snapshot> snapshot = snapshotsIn(snapshotsDir);
    if (const Failure* failure = failureOf(snapshot)) return reportFailure(*failure);
    std::istream script(std::get<std::unique_ptr<ScriptFile>>(file).get());
    return runScriptSession(script, out, tablesDir,
                            std::get<ScriptDevice::Snapshot>(std::move(snapshot)), speedCheck);
}

}  // namespace astable
