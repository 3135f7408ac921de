#include "os/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <thread>
#include <utility>

#include "common/decimal.h"
#include "os/file_descriptor.h"
#include "os/session_signals.h"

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

// A run's folder is named astable-PID-XXXXXX, PID that of the process that made it, so that a
// later start can tell the folders a killed program left behind.
constexpr std::string_view folderPrefix = "astable-";

// The PID in the name of a run's folder; none for any other name.
std::optional<pid_t> ownerOf(std::string_view name) {
    if (!name.starts_with(folderPrefix)) return std::nullopt;
    name.remove_prefix(folderPrefix.size());
    pid_t pid = 0;
    const auto [rest, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    const std::string_view suffix(rest, static_cast<std::size_t>(name.data() + name.size() - rest));
    // mkdtemp's six letters and digits
    if (error != std::errc() || pid <= 0 || suffix.size() != 7 || suffix[0] != '-' ||
        !std::all_of(suffix.begin() + 1, suffix.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; })) {
        return std::nullopt;
    }
    return pid;
}

ChildFailure childFailure(std::string message, int status = exitStatus::simulationFailed) {
    return ChildFailure{Failure{std::move(message), status}};
}

// The engines started and not yet reaped, so that the other children of this program can be
// told from them: as its engines' subreaper, it gets every process they leave behind.
std::mutex enginesMutex;
std::multiset<pid_t> runningEngines;

// The children of this process, from every thread's list.
std::vector<pid_t> childrenOfThisProcess() {
    std::vector<pid_t> children;
    std::error_code error;
    for (fs::directory_iterator task("/proc/self/task", error), end; !error && task != end;
         task.increment(error)) {
        std::ifstream list(task->path() / "children");
        for (pid_t pid = 0; list >> pid;) children.push_back(pid);
    }
    return children;
}

// Kills and reaps every child that is no running engine: what an engine left behind in a
// session or group of its own (setsid), which came to this program when its parent ended.
// Their own children come next, so it goes on until none is left.
void endOrphans() {
    for (;;) {
        std::vector<pid_t> orphans;
        {
            const std::lock_guard<std::mutex> lock(enginesMutex);
            for (pid_t pid : childrenOfThisProcess()) {
                if (runningEngines.count(pid) == 0 && kill(pid, SIGKILL) == 0) {
                    orphans.push_back(pid);
                }
            }
        }
        if (orphans.empty()) return;
        for (pid_t pid : orphans) {
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
    }
}

// Kills what is left of the process group `pid` while its leader is still unreaped (so that its
// number can go to no other process), reaps the leader, then ends whatever it left elsewhere;
// the leader's wait status.
int endGroup(pid_t pid) {
    kill(-pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    {
        const std::lock_guard<std::mutex> lock(enginesMutex);
        runningEngines.erase(runningEngines.find(pid));
    }
    endOrphans();
    return status;
}

// Ends a child that could not start, after giving its parent the errno of the step that failed.
[[noreturn]] void failStart(int report) {
    const int error = errno;
    [[maybe_unused]] ssize_t written = write(report, &error, sizeof error);
    _exit(127);
}

// In the child between fork and exec, so only async-signal-safe calls (glibc's execvp searches
// the PATH without allocating). `parent` is the pid of the process that forked.
[[noreturn]] void startChild(const ChildRun& run, char* const argv[], int input, int output,
                             int errors, pid_t parent, int report) {
    if (setpgid(0, 0) != 0) failStart(report);
    // The child dies with the thread that forked it, which waits for it: a killed program
    // leaves no engine running. A parent that died before the prctl sent no signal.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) failStart(report);
    if (getppid() != parent) _exit(127);
    if (dup2(input, STDIN_FILENO) < 0 || dup2(output, STDOUT_FILENO) < 0 ||
        dup2(errors, STDERR_FILENO) < 0 || chdir(run.folder.c_str()) != 0) {
        failStart(report);
    }
    // The child gets back the signals this program handles, and SIGPIPE and SIGXFSZ that it
    // ignores for itself, and blocks none; other ignored ones (nohup's SIGHUP) stay ignored.
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    for (int number = 1; number < NSIG; ++number) {
        struct sigaction action {};
        if (sigaction(number, nullptr, &action) != 0) continue;
        if (action.sa_handler != SIG_IGN || number == SIGPIPE || number == SIGXFSZ) {
            sigaction(number, &byDefault, nullptr);
        }
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execvp(run.program.c_str(), argv);
    failStart(report);
}

// Starts `run` in a process group of its own with the given stdin, stdout and stderr; the errno
// of the step that failed before the program ran (ENOENT when it is not on the PATH), 0 when it
// started.
int spawnChild(const ChildRun& run, int input, int output, int errors, pid_t& pid) {
    std::vector<char*> argv{const_cast<char*>(run.program.c_str())};
    for (const std::string& argument : run.arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    static std::once_flag subreaper;
    std::call_once(subreaper, [] { prctl(PR_SET_CHILD_SUBREAPER, 1); });
    int report[2];  // the child's errno when it fails to start; exec closes it otherwise
    if (pipe2(report, O_CLOEXEC) != 0) return errno;
    // Blocked until the child has given every handled signal its default action, so that no
    // handler of this program runs in the child.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    const pid_t parent = getpid();
    // Tried again for a while when the user's processes are all taken: the threads of a batch
    // each start an engine, and one that ends frees a place.
    constexpr int forkTries = 8;  // 10 ms between the first two, doubled each time: 2.5 s in all
    int forkError = 0;
    for (int attempt = 1;; ++attempt) {
        {
            // Counted among the engines before any other thread can look at the children.
            const std::lock_guard<std::mutex> lock(enginesMutex);
            pid = fork();
            if (pid == 0) {
                close(report[0]);
                startChild(run, argv.data(), input, output, errors, parent, report[1]);
            }
            forkError = errno;
            if (pid > 0) runningEngines.insert(pid);
        }
        if (pid >= 0 || forkError != EAGAIN || attempt == forkTries) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10 << (attempt - 1)));
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    close(report[1]);
    const FileDescriptor reported(report[0]);
    if (pid < 0) return forkError;
    int error = 0;
    ssize_t got = 0;
    while ((got = read(reported.fd(), &error, sizeof error)) < 0 && errno == EINTR) {
    }
    if (got != sizeof error) return 0;
    endGroup(pid);
    return error;
}

// Waits on the child's pidfd and the signals' wake pipe until one of them, or the time limit,
// ends the run.
std::variant<ChildEnd, ChildFailure> waitForChild(const ChildRun& run, pid_t pid,
                                                  SessionSignals& signals) {
    const FileDescriptor pidfd(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));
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
                                shortestDecimal(run.timeLimitSeconds) + " s");
        }
        const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(left).count();
        pollfd ready[2] = {{pidfd.fd(), POLLIN, 0}, {signals.wakeFd(), POLLIN, 0}};
        if (poll(ready, 2, static_cast<int>(std::min<long long>(milliseconds, INT_MAX))) < 0 &&
            errno != EINTR) {
            const int error = errno;
            endGroup(pid);
            return childFailure("cannot wait for " + run.program + ": " + std::strerror(error));
        }
        // An ending signal leaves the pipe full, so that every child waited on at once, in other
        // threads, wakes for it too; a resize is drained, else it would wake every poll.
        if (const int status = signals.endingStatus(); status != 0) {
            endGroup(pid);
            return childFailure(run.program + " was interrupted", status);
        }
        if (ready[1].revents != 0) signals.drainWake();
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

void removeFoldersOfDeadOwners(const fs::path& base) {
    const uid_t user = geteuid();
    std::error_code error;
    for (fs::directory_iterator entry(base, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::optional<pid_t> owner = ownerOf(entry->path().filename().string());
        struct stat status {};
        if (!owner || lstat(entry->path().c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
            status.st_uid != user) {
            continue;
        }
        // Gone only when no process has the number: EPERM is a live process of another user.
        // The number may since have gone to another process, which keeps the folder until it
        // ends too, and a process in another PID namespace that shares this folder looks gone:
        // "gone" is the best the name can tell.
        if (kill(*owner, 0) != 0 && errno == ESRCH) removeTree(entry->path());
    }
}

Result<TemporaryFolder> TemporaryFolder::make() {
    const char* tmpdir = std::getenv("TMPDIR");
    const fs::path base = tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
    static std::once_flag cleaned;
    std::call_once(cleaned, [&] { removeFoldersOfDeadOwners(base); });
    std::string name =
        (base / (std::string(folderPrefix) + std::to_string(getpid()) + "-XXXXXX")).string();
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

std::variant<ChildEnd, ChildFailure> runChild(const ChildRun& run, SessionSignals& signals) {
    if (signals.endingStatus() != 0) {
        return childFailure(run.program + " was interrupted", signals.endingStatus());
    }
    const FileDescriptor input(open("/dev/null", O_RDONLY | O_CLOEXEC));
    if (input.fd() < 0) {
        return childFailure(std::string("cannot read /dev/null: ") + std::strerror(errno));
    }
    const fs::path outputPath = run.folder / childStdout;
    const FileDescriptor output(openForChild(outputPath));
    if (output.fd() < 0) {
        return childFailure("cannot write " + outputPath.string() + ": " + std::strerror(errno));
    }
    const fs::path errorsPath = run.folder / childStderr;
    const FileDescriptor errors(openForChild(errorsPath));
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
