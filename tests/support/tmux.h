#pragma once
// A command run in a detached tmux session on a server of its own, so that tests can drive a
// real terminal side by side. Every wait is bounded; a missing tmux is an error, never a pass.

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace astable::testing {

// How long any wait on a terminal lasts before it gives up.
inline constexpr std::chrono::seconds terminalWait{10};

class TmuxSession {
public:
    // Runs `script` (a file of shell commands) in a pane of `columns` x `rows`. Throws
    // std::runtime_error when tmux cannot start it.
    TmuxSession(int columns, int rows, const std::filesystem::path& script);
    // Ends the server and whatever still runs in it.
    ~TmuxSession();
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    // Types keys, named as tmux send-keys names them ("Enter", "C-c", "3").
    void sendKeys(const std::string& keys) const;
    // Types `text` as it is, character by character (at most a few thousand at a time).
    void sendText(const std::string& text) const;
    // Sends the bytes as they are, as a terminal sends them ("1b 5b 41" for ESC [ A).
    void sendBytes(const std::string& hexBytes) const;
    void resize(int columns, int rows) const;
    // True while the program in the pane shows the alternate screen.
    bool alternateScreen() const;
    // The pane's text, its rows joined by '\n'.
    std::string pane() const;
    // Waits until the pane shows `text`; false when it did not within terminalWait.
    bool waitForText(const std::string& text) const;
    // Waits until `done` holds for the pane's text; false when it did not within terminalWait.
    bool waitForPane(const std::function<bool(const std::string&)>& done) const;

private:
    std::string tmux_;  // the tmux command line with this session's socket
};

// Waits until the file exists and returns its contents; nullopt when it did not appear within
// terminalWait.
std::optional<std::string> waitForFile(const std::filesystem::path& file);

}  // namespace astable::testing
