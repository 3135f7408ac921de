#include "script/script_device.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include "common/exit_status.h"
#include "edge/png_writer.h"
#include "edge/report.h"
#include "edge/utf8.h"
#include "screen/console.h"
#include "screen/cp437.h"
#include "script/transcript.h"
#include "shell/main_program.h"

namespace astable {
ScriptDevice::ScriptDevice(std::istream& script, std::ostream& out, Snapshot snapshot)
    : script_(script), out_(out), snapshot_(std::move(snapshot)) {}

void ScriptDevice::emit(const Screen& screen, const int* exitStatus) {
    auto object = transcriptObject(screen, ++screens_, beeps_);
    if (snapshot_) {
        std::string path = snapshot_(screen);
        if (!path.empty()) object["png"] = path;
    }
    if (exitStatus) object["exit"] = *exitStatus;
    out_ << object.dump() << '\n' << std::flush;
}

// Queues the keys of the next script line and its Enter; false at the end of the script.
// A character with no code page 437 form is queued as a refused character (character 0).
bool ScriptDevice::loadNextLine() {
    std::string line;
    if (!std::getline(script_, line)) return false;
    for (std::size_t at = 0; at < line.size();) {
        Utf8Step step = decodeUtf8(line, at);
        at += step.length;
        char32_t c = step.codePoint.value_or(0xFFFD);
        if (c == 0x08 || c == 0x7F) {
            pending_.push_back({Key::Kind::backspace, 0});
        } else if (c < 0x20) {
            continue;
        } else {
            pending_.push_back({Key::Kind::character, cp437::fromUnicode(c).value_or(0)});
        }
    }
    pending_.push_back({Key::Kind::enter, 0});
    return true;
}

Key ScriptDevice::nextKey(const Screen& screen, bool lineStart) {
    if (lineStart) {
        emit(screen, nullptr);
        if (!loadNextLine()) throw SessionEnded(exitStatus::inputEnded);
    }
    for (;;) {
        if (pending_.empty()) throw SessionEnded(exitStatus::inputEnded);
        Key key = pending_.front();
        pending_.pop_front();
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
    try {
        if (name == "-") return runScriptSession(std::cin, std::cout, tablesDir, snapshotsIn(snapshotsDir));
        std::error_code error;
        std::ifstream file;
        if (!std::filesystem::is_directory(name, error)) file.open(name, std::ios::binary);
        if (!file.is_open()) return reportFailure({"cannot read the script " + name});
        return runScriptSession(file, std::cout, tablesDir, snapshotsIn(snapshotsDir));
    } catch (const SnapshotFailed& failure) {
        return reportFailure({failure.what()});
    }
}

}  // namespace astable
