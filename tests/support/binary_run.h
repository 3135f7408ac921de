#pragma once
// Runs the real astable binary of the build with arguments and collects what it wrote.

#include <string>
#include <vector>

namespace astable::testing {

struct BinaryRun {
    int status = -1;  // the exit status; -1 when the program did not exit normally
    std::string out;  // standard output
    std::string err;  // standard error
};

// Runs ASTABLE_BINARY with `arguments` (no shell in between), standard input empty, and waits
// for it to end.
BinaryRun runBinary(const std::vector<std::string>& arguments);

}  // namespace astable::testing
