/*
 * Turns asynchronous signals into flags and a readable pipe, so that ordinary code can act on them
 * outside the handler. The flags and the pipe are file-wide because a handler receives no object,
 * so only one SessionSignals may exist at a time. The pipe is made before the handlers that write
 * to it are installed, and closed after the old handlers are back.
 */
#include "edge/session_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <stdexcept>

namespace astable {
namespace {

constexpr int handledSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGWINCH};

volatile std::sig_atomic_t endingSignal = 0;
volatile std::sig_atomic_t resized = 0;
int wakePipe[2] = {-1, -1};
struct sigaction previous[sizeof handledSignals / sizeof handledSignals[0]];

// Async-signal-safe: sets a flag and writes one byte.
void onSignal(int number) {
    if (number == SIGWINCH) {
        resized = 1;
    } else if (endingSignal == 0) {
        // The first ending signal wins: SIGINT followed by SIGTERM still gives status 130.
        endingSignal = number;
    }
    int savedErrno = errno;
    // The pipe is nonblocking, so a full one drops the byte instead of hanging the handler; the
    // unread bytes already keep it readable.
    [[maybe_unused]] ssize_t written = write(wakePipe[1], "", 1);
    errno = savedErrno;
}

}  // namespace

SessionSignals::SessionSignals() {
    if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw std::runtime_error("cannot make a pipe for the signals");
    }
    endingSignal = 0;
    resized = 0;
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(handledSignals); ++i) {
        sigaction(handledSignals[i], &action, &previous[i]);
    }
}

SessionSignals::~SessionSignals() {
    for (std::size_t i = 0; i < std::size(handledSignals); ++i) {
        sigaction(handledSignals[i], &previous[i], nullptr);
    }
    close(wakePipe[0]);
    close(wakePipe[1]);
    wakePipe[0] = wakePipe[1] = -1;
}

int SessionSignals::wakeFd() const { return wakePipe[0]; }

void SessionSignals::drainWake() const {
    char bytes[64];
    while (read(wakePipe[0], bytes, sizeof bytes) > 0) {
    }
}

int SessionSignals::endingStatus() const { return endingSignal == 0 ? 0 : 128 + endingSignal; }

bool SessionSignals::takeResize() const {
    if (resized == 0) return false;
    resized = 0;
    return true;
}

}  // namespace astable
