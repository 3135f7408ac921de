#pragma once
// Runs the real astable binary of the build with arguments and collects what it wrote.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace astable::testing {

struct BinaryRun {
    int status = -1;   // the exit status; -1 when the program did not exit normally
    std::string out;   // standard output
    std::string err;   // standard error
    long peakKib = 0;  // for runBinaryFed: its peak resident set (VmHWM) once fed, in KiB
};

// Runs ASTABLE_BINARY with `arguments` (no shell in between), standard input from `input`
// (empty unless given), and waits for it to end.
BinaryRun runBinary(const std::vector<std::string>& arguments,
                    const std::filesystem::path& input = "/dev/null");

// What runBinaryFed writes to standard input: `count` times the byte `fill`, then `tail`.
struct Feed {
    char fill = 0;
    std::size_t count = 0;
    std::string tail;
};

// Runs ASTABLE_BINARY with `arguments` and `feed` written to its standard input, a socket held
// open while its standard output, a pipe, is read until it has written `lines` lines: the program
// then waits for more input, and its peak resident set is read. Then closes the input and waits
// for the program to end. The peak is read while the program lives, for a finished one's rusage
// counts the memory of the test that started it. What the program writes before it has taken
// the feed must fit in the pipe.
BinaryRun runBinaryFed(const std::vector<std::string>& arguments, const Feed& feed,
                       std::size_t lines);

}  // namespace astable::testing
