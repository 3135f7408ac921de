#pragma once
// The headless front end: types the lines of a script and writes the JSON transcript.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <string>

#include "common/failure.h"
#include "display/summary.h"
#include "screen/device.h"
#include "script/script_keys.h"

namespace astable {

class ScriptDevice : public Device {
public:
    // Writes a picture of a screen and returns its path (empty when no pictures are taken), or
    // fails when it cannot.
    using Snapshot = std::function<Result<std::string>(const Screen&)>;

    // Each line of `script` is typed, then Enter, read key by key as the program asks for it
    // (see ScriptKeys). The transcript goes to `out`.
    ScriptDevice(std::istream& script, std::ostream& out, Snapshot snapshot = {});

    // Ends the session with status 1 when the transcript cannot be written (the output's own
    // fault is for its owner to report), or with the failure when a snapshot cannot be written or
    // the script cannot be read.
    Key nextKey(const Screen& screen, bool lineStart) override;
    void bell() override { ++beeps_; }
    // Writes the last transcript object of the session that ended as `ended` (runToEnd): its
    // exit status and, after a failure, its "error". Returns the end, which a picture that
    // cannot be written turns into a failure.
    Result<int> finish(const Screen& screen, Result<int> ended);

private:
    // Writes the transcript object of `screen`; with `ended`, the last one.
    void emit(const Screen& screen, Result<int>* ended);

    ScriptKeys keys_;
    std::ostream& out_;
    Snapshot snapshot_;
    int screens_ = 0;
    std::int64_t beeps_ = 0;  // a script line can be longer than an int counts
};

// Runs the whole program on `script` and writes its transcript to `out`; returns the exit status.
// A script that cannot be read or a snapshot that cannot be written is reported, with the OS
// reason, and the transcript's last object carries it as "error".
int runScriptSession(std::istream& script, std::ostream& out,
                     const std::filesystem::path& tablesDir, ScriptDevice::Snapshot snapshot = {},
                     const SpeedCheck& speedCheck = {});

// runScriptSession on the file `name`, or on standard input for "-", with the transcript on
// `out` and, with `snapshotsDir`, a picture of each transcript object there. A script that
// cannot be opened, or a snapshots folder that cannot be made, is reported with the OS reason,
// with status 1.
int runScript(const std::string& name, std::ostream& out, const std::filesystem::path& tablesDir,
              const std::optional<std::string>& snapshotsDir, const SpeedCheck& speedCheck = {});

}  // namespace astable
