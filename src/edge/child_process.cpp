#include "edge/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "edge/session_signals.h"

namespace astable {
namespace fs = std::filesystem;
namespace {

// Removes `path` and, for a folder, all it holds, opening read-only folders first; follows no
// symbolic link.
void removeTree(const fs::path& path) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) return;
    if (!S_ISDIR(status.st_mode)) {
        unlink(path.c_str());
        return;
    }
    chmod(path.c_str(), 0700);
    std::error_code error;
    for (fs::directory_iterator entry(path, error), end; !error && entry != end;
         entry.increment(error)) {
        removeTree(entry->path());
    }
    rmdir(path.c_str());
}

// A file descriptor closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

ChildFailure childFailure(std::string message, int status = exitStatus::simulationFailed) {
    return ChildFailure{Failure{std::move(message), status}};
}

std::string secondsText(double seconds) {
    char text[32];
    const char* end = std::to_chars(text, text + sizeof text, seconds).ptr;
    return std::string(text, static_cast<std::size_t>(end - text));
}

// Kills what is left of the process group `pid` while its leader is still unreaped (so that its
// number can go to no other process), then reaps the leader; the leader's wait status.
int endGroup(pid_t pid) {
    kill(-pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// Starts `run` in a process group of its own with the given stdin, stdout and stderr; the
// posix_spawnp error number, 0 when it started.
int spawnChild(const ChildRun& run, int input, int output, int errors, pid_t& pid) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errors, STDERR_FILENO);
    posix_spawn_file_actions_addchdir_np(&actions, run.folder.c_str());

    // The child gets back the signals this program ignores, and blocks none.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGPIPE);
    sigaddset(&signals, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);

    std::vector<char*> argv{const_cast<char*>(run.program.c_str())};
    for (const std::string& argument : run.arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    const int error =
        posix_spawnp(&pid, run.program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error;
}

// Waits on the child's pidfd and the signals' wake pipe until one of them, or the time limit,
// ends the run.
std::variant<ChildEnd, ChildFailure> waitForChild(const ChildRun& run, pid_t pid,
                                                  const SessionSignals* signals) {
    const Descriptor pidfd(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));
    if (pidfd.fd() < 0) {
        const int error = errno;
        endGroup(pid);
        return childFailure("cannot wait for " + run.program + ": " + std::strerror(error));
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(run.timeLimitSeconds));
    for (;;) {
        const Clock::duration left = deadline - Clock::now();
        if (left <= Clock::duration::zero()) {
            endGroup(pid);
            return childFailure(run.program + " took longer than " +
                                secondsText(run.timeLimitSeconds) + " s");
        }
        const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(left).count();
        pollfd ready[2] = {{pidfd.fd(), POLLIN, 0}, {signals ? signals->wakeFd() : -1, POLLIN, 0}};
        if (poll(ready, 2, static_cast<int>(std::min<long long>(milliseconds, INT_MAX))) < 0 &&
            errno != EINTR) {
            const int error = errno;
            endGroup(pid);
            return childFailure("cannot wait for " + run.program + ": " + std::strerror(error));
        }
        // An ending signal leaves the pipe full, so that every child waited on at once, in other
        // threads, wakes for it too; a resize is drained, else it would wake every poll.
        if (const int status = signals ? signals->endingStatus() : 0; status != 0) {
            endGroup(pid);
            return childFailure(run.program + " was interrupted", status);
        }
        if (ready[1].revents != 0) signals->drainWake();
        if (ready[0].revents != 0) {
            const int status = endGroup(pid);
            if (WIFSIGNALED(status)) return ChildEnd{0, WTERMSIG(status)};
            return ChildEnd{WEXITSTATUS(status), 0};
        }
    }
}

int openForChild(const fs::path& path) {
    return open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

}  // namespace

Result<TemporaryFolder> TemporaryFolder::make() {
    const char* tmpdir = std::getenv("TMPDIR");
    const fs::path base = tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
    std::string name = (base / "astable-XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) {
        return Failure{"cannot make a temporary folder in " + base.string() + ": " +
                       std::strerror(errno)};
    }
    return TemporaryFolder(fs::path(name));
}

TemporaryFolder::TemporaryFolder(fs::path path) : path_(std::move(path)) {}

TemporaryFolder::TemporaryFolder(TemporaryFolder&& other) noexcept
    : path_(std::exchange(other.path_, {})) {}

TemporaryFolder::~TemporaryFolder() {
    if (!path_.empty()) removeTree(path_);
}

const fs::path& TemporaryFolder::path() const { return path_; }

std::variant<ChildEnd, ChildFailure> runChild(const ChildRun& run, const SessionSignals* signals) {
    if (signals != nullptr && signals->endingStatus() != 0) {
        return childFailure(run.program + " was interrupted", signals->endingStatus());
    }
    const Descriptor input(open("/dev/null", O_RDONLY | O_CLOEXEC));
    if (input.fd() < 0) {
        return childFailure(std::string("cannot read /dev/null: ") + std::strerror(errno));
    }
    const fs::path outputPath = run.folder / childStdout;
    const Descriptor output(openForChild(outputPath));
    if (output.fd() < 0) {
        return childFailure("cannot write " + outputPath.string() + ": " + std::strerror(errno));
    }
    const fs::path errorsPath = run.folder / childStderr;
    const Descriptor errors(openForChild(errorsPath));
    if (errors.fd() < 0) {
        return childFailure("cannot write " + errorsPath.string() + ": " + std::strerror(errno));
    }
    pid_t pid = 0;
    const int error = spawnChild(run, input.fd(), output.fd(), errors.fd(), pid);
    if (error == ENOENT) {
        return ChildFailure{
            Failure{run.program + " is not installed (Debian package " + run.package + ")",
                    exitStatus::simulationFailed},
            true};
    }
    if (error != 0) {
        return childFailure("cannot start " + run.program + ": " + std::strerror(error));
    }
    return waitForChild(run, pid, signals);
}

}  // namespace astable
