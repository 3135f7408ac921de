#include "support/xvfb.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <stdexcept>

extern char** environ;

namespace astable::testing {

XvfbDisplay::XvfbDisplay() {
    int ends[2];
    if (pipe(ends) != 0) throw std::runtime_error("cannot make a pipe for Xvfb");
    // Xvfb writes its display number on the -displayfd descriptor once it takes clients.
    std::string displayFd = std::to_string(ends[1]);
    std::array<const char*, 9> arguments = {"Xvfb",      "-displayfd",   displayFd.c_str(),
                                            "-nolisten", "tcp",          "-screen",
                                            "0",         "1920x1200x24", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int failed = posix_spawnp(&pid_, "Xvfb", &actions, nullptr,
                                    const_cast<char* const*>(arguments.data()), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    std::string number;
    char c;
    while (!failed && read(ends[0], &c, 1) == 1 && c != '\n') number += c;
    close(ends[0]);
    if (failed) throw std::runtime_error("cannot start Xvfb (Debian package xvfb)");
    if (number.empty()) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        throw std::runtime_error("Xvfb did not start a display");
    }
    name_ = ":" + number;
}

XvfbDisplay::~XvfbDisplay() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

}  // namespace astable::testing
