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

void ScriptDevice::fail(const std::string& why) {
    failure_ = why;
    throw SessionEnded(exitStatus::failed);
}

void ScriptDevice::emit(const Screen& screen, const int* exitStatus) {
    TranscriptNotes notes;
    notes.screenNumber = ++screens_;
    notes.beeps = beeps_;
    // The last object is written even when its picture cannot be: it says why the run failed.
    if (snapshot_ && !failure_) {
        try {
            std::string path = snapshot_(screen);
            if (!path.empty()) notes.png = path;
        } catch (const SnapshotFailed& failed) {
            if (!exitStatus) {
                --screens_;  // this wait's object is not written: the last one takes its number
                fail(failed.what());
            }
            failure_ = failed.what();
        }
    }
    if (exitStatus) {
        notes.exitStatus = failure_ ? exitStatus::failed : *exitStatus;
        notes.error = failure_;
    }
    // A JSON text is UTF-8: a snapshot folder named in another encoding reads U+FFFD.
    out_ << transcriptLine(screen, notes) << std::flush;
    // No one reads the transcript any more: going on would only read the script to its end.
    if (!out_ && !exitStatus) throw SessionEnded(exitStatus::failed);
}

Key ScriptDevice::nextKey(const Screen& screen, bool lineStart) {
    try {
        if (lineStart) {
            emit(screen, nullptr);
            if (!keys_.startLine()) throw SessionEnded(exitStatus::inputEnded);
        }
        for (;;) {
            Key key = keys_.next();
            if (key.kind != Key::Kind::character || key.character != 0) return key;
            bell();
        }
    } catch (const ScriptReadFailed& failed) {
        fail(failed.what());
    }
}

void ScriptDevice::finish(const Screen& screen, int exitStatus) { emit(screen, &exitStatus); }

int runScriptSession(std::istream& script, std::ostream& out,
                     const std::filesystem::path& tablesDir, ScriptDevice::Snapshot snapshot) {
    ScriptDevice device(script, out, std::move(snapshot));
    Console console(device);
    int status = runToEnd(console, tablesDir);
    device.finish(console.screen(), status);
    if (device.failure()) status = reportFailure({*device.failure()});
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

int runScript(const std::string& name, std::ostream& out, const std::filesystem::path& tablesDir,
              const std::optional<std::string>& snapshotsDir) {
    Result<std::unique_ptr<ScriptFile>> file = ScriptFile::open(name);
    if (auto* failure = std::get_if<Failure>(&file)) return reportFailure(*failure);
    std::istream script(std::get<std::unique_ptr<ScriptFile>>(file).get());
    try {
        return runScriptSession(script, out, tablesDir, snapshotsIn(snapshotsDir));
    } catch (const SnapshotFailed& failure) {  // the folder cannot be made
        return reportFailure({failure.what()});
    }
}

}  // namespace astable
