#pragma once
// The signals that end or disturb a terminal session: SIGINT, SIGTERM, SIGHUP and SIGWINCH. The
// handlers only note the signal and write a byte to a pipe, so that a wait on the keyboard can
// also wait on that pipe and never miss a signal.

namespace astable {

class SessionSignals {
public:
    // Installs the handlers (without SA_RESTART); the previous ones come back on destruction.
    SessionSignals();
    ~SessionSignals();
    SessionSignals(const SessionSignals&) = delete;
    SessionSignals& operator=(const SessionSignals&) = delete;

    // The file descriptor that becomes readable when a signal has come.
    int wakeFd() const;
    // Empties the pipe; the noted signals stay noted.
    void drainWake() const;
    // The exit status of an ending signal that came (128 + its number), else 0.
    int endingStatus() const;
    // True once after each change of the terminal's size.
    bool takeResize() const;
};

}  // namespace astable
