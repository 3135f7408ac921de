#include "os/session_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace astable {
namespace {

constexpr int endingSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int fatalSignals[] = {SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGVTALRM,
                                SIGPROF, SIGXCPU, SIGXFSZ, SIGPOLL, SIGPWR,  SIGSTKFLT};

std::atomic<bool> oneLives = false;
volatile std::sig_atomic_t endingSignal = 0;
volatile std::sig_atomic_t resized = 0;
volatile std::sig_atomic_t suspended = 0;
int wakePipe[2] = {-1, -1};
struct sigaction previous[NSIG];
std::vector<int> caught;  // the signals whose handler is this session's

// Async-signal-safe: sets a flag and writes one byte.
void onSignal(int number) {
    if (number == SIGWINCH) {
        resized = 1;
    } else if (number == SIGTSTP) {
        suspended = 1;
    } else if (endingSignal == 0) {
        endingSignal = number;
    }
    int savedErrno = errno;
    [[maybe_unused]] ssize_t written = write(wakePipe[1], "", 1);
    errno = savedErrno;
}

bool isFatal(int number) {
    return std::ranges::find(fatalSignals, number) != std::end(fatalSignals) ||
           (number >= SIGRTMIN && number <= SIGRTMAX);
}

// The signals a session handles; the real-time ones are only known at run time.
std::vector<int> sessionSignals() {
    std::vector<int> signals(std::begin(endingSignals), std::end(endingSignals));
    signals.insert(signals.end(), {SIGWINCH, SIGTSTP});
    signals.insert(signals.end(), std::begin(fatalSignals), std::end(fatalSignals));
    for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) signals.push_back(number);
    return signals;
}

void catchSignal(int number) {
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(number, &action, nullptr);
}

// Gives `number` its default action and lets it through, so that raising it acts at once.
void unblockWithDefaultAction(int number) {
    std::signal(number, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, number);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
}

}  // namespace

SessionSignals::SessionSignals() {
    if (oneLives.exchange(true)) {
        std::fputs(
            "astable: a second SessionSignals while one lives: the signals are the "
            "process's, one session's at a time\n",
            stderr);
        std::abort();
    }
    if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        oneLives = false;
        throw std::runtime_error("cannot make a pipe for the signals");
    }
    endingSignal = 0;
    resized = 0;
    suspended = 0;
    caught.clear();
    for (int number : sessionSignals()) {
        sigaction(number, nullptr, &previous[number]);
        // Whoever started the program chose to ignore it (nohup, a background job without job
        // control), and its children inherit that choice through exec.
        if (previous[number].sa_handler == SIG_IGN) continue;
        catchSignal(number);
        caught.push_back(number);
    }
}

SessionSignals::~SessionSignals() {
    for (int number : caught) sigaction(number, &previous[number], nullptr);
    caught.clear();
    close(wakePipe[0]);
    close(wakePipe[1]);
    wakePipe[0] = wakePipe[1] = -1;
    oneLives = false;
}

int SessionSignals::wakeFd() const { return wakePipe[0]; }

void SessionSignals::drainWake() {
    char bytes[64];
    while (read(wakePipe[0], bytes, sizeof bytes) > 0) {
    }
    // After an ending signal the pipe stays readable, so that every wait on it wakes: engines
    // that run at once on several threads each wait on it, and one's drain must not leave the
    // others asleep until their time limits. The handler notes the signal before it writes, so
    // a signal noted after this test leaves its own byte.
    if (endingSignal != 0) {
        [[maybe_unused]] ssize_t written = write(wakePipe[1], "", 1);
    }
}

int SessionSignals::endingStatus() const { return endingSignal == 0 ? 0 : 128 + endingSignal; }

bool SessionSignals::takeResize() {
    if (resized == 0) return false;
    resized = 0;
    return true;
}

bool SessionSignals::takeSuspend() {
    if (suspended == 0) return false;
    suspended = 0;
    return true;
}

void SessionSignals::stop() {
    if (std::ranges::find(caught, SIGTSTP) == caught.end()) return;  // ignored at the start
    unblockWithDefaultAction(SIGTSTP);
    // The kernel discards it in an orphaned process group, where no one could continue us.
    raise(SIGTSTP);
    catchSignal(SIGTSTP);
    suspended = 0;
}

void SessionSignals::raiseFatal() {
    int number = endingSignal;
    if (!isFatal(number)) return;
    unblockWithDefaultAction(number);
    raise(number);
}

}  // namespace astable
