#include "support/tmux.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace astable::testing {
namespace {

constexpr std::chrono::milliseconds pollInterval{20};

// Runs a shell command and returns its standard output; throws when it fails.
std::string run(const std::string& command) {
    std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) throw std::runtime_error("cannot run: " + command);
    std::string output;
    std::array<char, 4096> buffer;
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
        output.append(buffer.data(), n);
    }
    if (pclose(pipe) != 0) throw std::runtime_error("failed: " + command + "\n" + output);
    return output;
}

// `text` as one word of the shell.
std::string quoted(const std::string& text) {
    std::string word = "'";
    for (char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

std::string uniqueSocket() {
    static std::atomic<int> sessions{0};
    return "astable-test-" + std::to_string(getpid()) + "-" + std::to_string(++sessions);
}

template <typename Done>
bool waitUntil(Done done) {
    auto deadline = std::chrono::steady_clock::now() + terminalWait;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(pollInterval);
    }
    return true;
}

}  // namespace

TmuxSession::TmuxSession(int columns, int rows, const std::filesystem::path& script)
    : tmux_("tmux -u -f /dev/null -L " + uniqueSocket()) {
    run(tmux_ + " new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) +
        " " + quoted("sh " + quoted(script.string())));
}

TmuxSession::~TmuxSession() {
    // A server that has already ended is what the kill was for, so its status does not matter.
    const std::string kill = tmux_ + " kill-server >/dev/null 2>&1";
    [[maybe_unused]] const int status = std::system(kill.c_str());
}

void TmuxSession::sendKeys(const std::string& keys) const { run(tmux_ + " send-keys " + keys); }

void TmuxSession::sendText(const std::string& text) const {
    run(tmux_ + " send-keys -l " + quoted(text));
}

void TmuxSession::sendBytes(const std::string& hexBytes) const {
    run(tmux_ + " send-keys -H " + hexBytes);
}

bool TmuxSession::alternateScreen() const {
    return run(tmux_ + " display-message -p '#{alternate_on}'") == "1\n";
}

void TmuxSession::resize(int columns, int rows) const {
    run(tmux_ + " resize-window -x " + std::to_string(columns) + " -y " + std::to_string(rows));
}

std::string TmuxSession::pane() const { return run(tmux_ + " capture-pane -p"); }

bool TmuxSession::waitForText(const std::string& text) const {
    return waitForPane(
        [&](const std::string& shown) { return shown.find(text) != std::string::npos; });
}

bool TmuxSession::waitForPane(const std::function<bool(const std::string&)>& done) const {
    return waitUntil([&] { return done(pane()); });
}

std::optional<std::string> waitForFile(const std::filesystem::path& file) {
    if (!waitUntil([&] { return std::filesystem::exists(file); })) return std::nullopt;
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace astable::testing
