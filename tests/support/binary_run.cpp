#include "support/binary_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "support/table_files.h"

extern char** environ;

namespace astable::testing {
namespace {

std::string contentsOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A started run of the binary, its standard error going to a file in a folder of its own.
class Started {
public:
    // Starts `program` on `arguments`; `setStreams` gives its standard input and output.
    template <class SetStreams>
    Started(const std::filesystem::path& program, const std::vector<std::string>& arguments,
            SetStreams setStreams) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        setStreams(actions, folder_.path());
        posix_spawn_file_actions_addopen(&actions, 2, err().c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        std::vector<std::string> words = {program.string()};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        const int failure =
            posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (failure != 0) throw std::runtime_error("cannot start " + program.string());
    }

    pid_t pid() const { return pid_; }

    // Waits for the run to end and gives its status and standard error.
    BinaryRun finish() {
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0) {
            if (errno != EINTR) throw std::runtime_error("cannot wait for the program");
        }
        BinaryRun run;
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.err = contentsOf(err());
        return run;
    }

private:
    std::filesystem::path err() const { return folder_.path() / "err"; }

    TemporaryDirectory folder_;
    pid_t pid_ = 0;
};

// Writes all of `bytes` to `socket`; a reader that went away ends the writing early.
void sendAll(int socket, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t sent = send(socket, bytes, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0) return;
        bytes += sent;
        size -= static_cast<std::size_t>(sent);
    }
}

// Reads `pipe` onto `text` until it holds `lines` lines or the pipe ends.
void readLines(int pipe, std::string& text, std::size_t lines) {
    char piece[4096];
    while (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) < lines) {
        const ssize_t got = read(pipe, piece, sizeof piece);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return;
        text.append(piece, static_cast<std::size_t>(got));
    }
}

// The peak resident set of a live process, from /proc/PID/status, in KiB.
long peakKibOf(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string word; status >> word;) {
        if (word == "VmHWM:" && status >> word) return std::stol(word);
    }
    throw std::runtime_error("no VmHWM for process " + std::to_string(pid));
}

}  // namespace

BinaryRun runBinary(const std::vector<std::string>& arguments, const std::filesystem::path& input,
                    const std::filesystem::path& program) {
    std::filesystem::path out;
    Started started(program, arguments,
                    [&](posix_spawn_file_actions_t& actions, const std::filesystem::path& folder) {
                        out = folder / "out";
                        posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
                        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(),
                                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
                    });
    BinaryRun run = started.finish();
    run.out = contentsOf(out);
    return run;
}

BinaryRun runBinaryFed(const std::vector<std::string>& arguments, const Feed& feed,
                       std::size_t lines) {
    int input[2];
    int output[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, input) != 0 ||
        pipe2(output, O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot make the pipes of a run");
    }
    Started started(ASTABLE_BINARY, arguments,
                    [&](posix_spawn_file_actions_t& actions, const std::filesystem::path&) {
                        posix_spawn_file_actions_adddup2(&actions, input[1], 0);
                        posix_spawn_file_actions_adddup2(&actions, output[1], 1);
                    });
    close(input[1]);
    close(output[1]);
    const std::string piece(64 * 1024, feed.fill);
    for (std::size_t left = feed.count; left > 0;) {
        const std::size_t size = std::min(left, piece.size());
        sendAll(input[0], piece.data(), size);
        left -= size;
    }
    sendAll(input[0], feed.tail.data(), feed.tail.size());
    std::string out;
    readLines(output[0], out, lines);
    const long peakKib = peakKibOf(started.pid());
    close(input[0]);
    readLines(output[0], out, std::string::npos);
    close(output[0]);
    BinaryRun run = started.finish();
    run.out = std::move(out);
    run.peakKib = peakKib;
    return run;
}

ProgramCopy::ProgramCopy() : program_(folder_.path() / "astable") {
    namespace fs = std::filesystem;
    const fs::path build = fs::path(ASTABLE_BINARY).parent_path();
    fs::copy_file(ASTABLE_BINARY, program_);
    fs::copy(build / "VOLMERAK", folder_.path() / "VOLMERAK");
    fs::copy_file(build / "parts.json", folder_.path() / "parts.json");
    fs::permissions(folder_.path(), fs::perms::owner_all | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read |
                                        fs::perms::others_exec);
}

std::vector<std::string> with(std::vector<std::string> arguments,
                              const std::vector<std::string>& more) {
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

std::vector<std::string> designArguments(const std::string& type, const std::string& frequency,
                                         const std::string& output, const std::string& supply,
                                         const std::vector<std::string>& more) {
    return with({"design", type, "--frequency", frequency, "--output", output, "--supply", supply},
                more);
}

nlohmann::json jsonOf(const BinaryRun& run) {
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    return nlohmann::json::parse(run.out, nullptr, false);
}

ToolRun shell(const std::string& script, const std::map<std::string, std::string>& files) {
    return runTool("bash", {"-c", "set -u; ASTABLE='" ASTABLE_BINARY "'; " + script}, files, {});
}

ShellRun shellIn(const std::string& command, const std::filesystem::path& folder) {
    const std::string line = "cd '" + folder.string() + "' && A='" + ASTABLE_BINARY +
                             "' timeout 20 bash -c '" + command + "' 2> err";
    const int status = std::system(line.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, fileText(folder / "err")};
}

}  // namespace astable::testing
