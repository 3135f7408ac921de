#include "support/tool_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "support/table_files.h"

namespace astable::testing {
namespace {

constexpr auto timeLimit = std::chrono::seconds(60);

std::string contentsOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// In the child: says on stderr what failed and why, with the program's name, and ends.
[[noreturn]] void failInChild(const char* what, const char* program) {
    const char* reason = std::strerror(errno);
    for (const char* part : {what, program, ": ", reason, "\n"}) {
        (void)!write(2, part, std::strlen(part));
    }
    _exit(127);
}

// In the child: only async-signal-safe calls until exec.
[[noreturn]] void startInChild(const std::filesystem::path& folder, std::vector<char*>& argv) {
    if (chdir(folder.c_str()) != 0) failInChild("cannot enter the folder for ", argv[0]);
    const int in = open("/dev/null", O_RDONLY);
    const int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0) failInChild("cannot open the standard files for ", argv[0]);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    execvp(argv[0], argv.data());
    failInChild("cannot run ", argv[0]);
}

// Waits for the child, killing it when the time limit passes; its wait status, or none.
bool waitWithin(pid_t child, int& status) {
    const auto deadline = std::chrono::steady_clock::now() + timeLimit;
    for (;;) {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) return true;
        if (done < 0 && errno != EINTR) throw std::runtime_error("cannot wait for a tool");
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace

ToolRun runTool(const std::string& program, const std::vector<std::string>& arguments,
                const std::map<std::string, std::string>& inputs,
                const std::vector<std::string>& outputs) {
    TemporaryDirectory folder;
    for (const auto& [name, contents] : inputs) folder.write(name, contents);
    std::vector<std::string> words = {program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("cannot fork for " + program);
    if (child == 0) startInChild(folder.path(), argv);
    int status = 0;
    const bool ended = waitWithin(child, status);
    ToolRun run;
    run.status = ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = contentsOf(folder.path() / "stdout.txt");
    run.err = contentsOf(folder.path() / "stderr.txt");
    if (!ended) run.err += program + " was killed after its time limit\n";
    for (const std::string& name : outputs) {
        if (std::filesystem::exists(folder.path() / name)) {
            run.files[name] = contentsOf(folder.path() / name);
        }
    }
    return run;
}

}  // namespace astable::testing
