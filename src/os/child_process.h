#pragma once
// The outside programs (ngspice, gnuplot): each runs from an argument vector, no shell, in a
// temporary folder of its own, with a time limit, and ends with nothing of it left running.

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "common/failure.h"

namespace astable {

class SessionSignals;

// A fresh folder only its owner can enter, under $TMPDIR (or /tmp when that is unset or empty),
// named astable-PID-XXXXXX for the process that made it. It goes with everything inside when the
// object ends.
class TemporaryFolder {
public:
    // Makes the folder; a Failure names the folder it was to be made in and the reason. The first
    // made by a process first removes the folders left there by processes that are gone.
    static Result<TemporaryFolder> make();
    TemporaryFolder(TemporaryFolder&& other) noexcept;
    TemporaryFolder& operator=(TemporaryFolder&&) = delete;
    // Removes the folder and all it holds, read-only folders inside too; symbolic links are
    // removed, never followed.
    ~TemporaryFolder();

    const std::filesystem::path& path() const;

private:
    explicit TemporaryFolder(std::filesystem::path path);
    std::filesystem::path path_;
};

// Removes from `base`, with all they hold, the folders named as TemporaryFolder names them whose
// process is gone (killed before it could remove them) and that this user owns. It follows no
// link and leaves every other name alone.
void removeFoldersOfDeadOwners(const std::filesystem::path& base);

// The names, in the run's folder, of the files that get the child's output.
inline constexpr const char* childStdout = "stdout.txt";
inline constexpr const char* childStderr = "stderr.txt";

// A program to run: found on PATH as execvp finds it, started in `folder` (which must exist)
// with stdin from /dev/null and stdout and stderr into folder/childStdout and folder/childStderr.
struct ChildRun {
    std::string program;                 // "ngspice"
    std::vector<std::string> arguments;  // after the program's name
    std::filesystem::path folder;
    double timeLimitSeconds = 0;
    std::string package;  // the Debian package that has the program, named when it is missing
};

// How the child ended by itself: its exit status, or the signal that ended it.
struct ChildEnd {
    int exitStatus = 0;  // when signal is 0
    int signal = 0;
};

// Why a run gave no ChildEnd: the Failure to report, and whether the program is not installed.
struct ChildFailure {
    Failure failure;
    bool notFound = false;
};

// Runs `run` in a process group of its own, set to die with the calling thread (SIGKILL, also when
// the whole program is killed), and waits for it on that thread, without busy polling, until it
// ends, its time is up, or an ending signal comes to `signals`. On time-out or signal the whole
// group is killed (SIGKILL) and reaped: "ngspice took longer than 30 s" with status
// simulationFailed, or "ngspice was interrupted" with the signal's status. When the child ends
// by itself, what is left of its group is killed too. The program is the subreaper of its
// children's orphans, so that what a child left in a session of its own (setsid) comes back to
// it and is killed and reaped as well; only a program killed outright leaves those behind. A
// fork refused for want of processes is tried again for a few seconds.
std::variant<ChildEnd, ChildFailure> runChild(const ChildRun& run, SessionSignals& signals);

}  // namespace astable
