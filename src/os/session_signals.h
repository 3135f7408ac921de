#pragma once
// The signals that end, stop or disturb a session. SIGINT, SIGTERM and SIGHUP end it with
// 128 + their number as its status; the other signals sent from outside whose default action
// ends the process (SIGQUIT, SIGUSR1, SIGALRM, SIGPIPE, the real-time signals...) end it, then
// the program dies of them (raiseFatal); SIGTSTP stops it; SIGWINCH tells of a new size. The
// handlers only note the signal and write a byte to a pipe, so that a wait on the keyboard can
// also wait on that pipe and never miss a signal. A signal that was ignored when the session
// began stays ignored.
//
// Faults of the program's own running (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS and the
// SIGABRT of abort) keep their default action: a handler cannot return from them, and nothing
// that gives the terminal back is safe to call inside one.
//
// Signal handlers belong to the process, so SessionSignals is the process's: one lives at a time,
// and what it notes is the process's too. Every member that changes that state is non-const;
// wakeFd, drainWake and endingStatus may be called from any thread.

namespace astable {

class SessionSignals {
public:
    // Installs the handlers (without SA_RESTART); the previous ones come back on destruction.
    // Making a second while one lives is a fault of the program: it says so on standard error
    // and aborts, since the second would take the first one's handlers and pipe.
    SessionSignals();
    ~SessionSignals();
    SessionSignals(const SessionSignals&) = delete;
    SessionSignals& operator=(const SessionSignals&) = delete;

    // The file descriptor that becomes readable when a signal has come.
    int wakeFd() const;
    // Empties the pipe, unless an ending signal has come: then it stays readable for every
    // other wait on it, on any thread. The noted signals stay noted.
    void drainWake();
    // The exit status of an ending or fatal signal that came (128 + its number), else 0.
    int endingStatus() const;
    // True once after each change of the terminal's size.
    bool takeResize();
    // True once after each SIGTSTP.
    bool takeSuspend();
    // Stops the program as SIGTSTP's default action does, for Ctrl-Z read as a key, and returns
    // when it is continued; returns at once when SIGTSTP was ignored at the start, or when the
    // kernel will not stop it (an orphaned process group, which no shell would continue).
    void stop();
    // Once the session has given the terminal back: when a fatal signal came, dies of it with
    // its default action, so that the parent sees it as the cause; else returns.
    void raiseFatal();
};

}  // namespace astable
