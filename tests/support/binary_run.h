#pragma once
// Runs the real astable binary of the build with arguments and collects what it wrote, by
// itself or from a shell script.

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/table_files.h"
#include "support/tool_run.h"

namespace astable::testing {

struct BinaryRun {
    int status = -1;   // the exit status; -1 when the program did not exit normally
    std::string out;   // standard output
    std::string err;   // standard error
    long peakKib = 0;  // for runBinaryFed: its peak resident set (VmHWM) once fed, in KiB
};

// Runs `program` (ASTABLE_BINARY unless given) with `arguments` (no shell in between), standard
// input from `input` (empty unless given), and waits for it to end.
BinaryRun runBinary(const std::vector<std::string>& arguments,
                    const std::filesystem::path& input = "/dev/null",
                    const std::filesystem::path& program = ASTABLE_BINARY);

// A copy of the program with its tables and parts library beside it, in a temporary folder
// that every user can reach: for a run that gives up root, to which the build tree may be
// closed (root building in its own home of mode 0700).
class ProgramCopy {
public:
    ProgramCopy();
    const std::filesystem::path& program() const { return program_; }

private:
    TemporaryDirectory folder_;
    std::filesystem::path program_;
};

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

// `arguments` followed by `more`.
std::vector<std::string> with(std::vector<std::string> arguments,
                              const std::vector<std::string>& more);

// The arguments of `astable design TYPE --frequency ... --output ... --supply ...`, then `more`.
std::vector<std::string> designArguments(const std::string& type, const std::string& frequency,
                                         const std::string& output, const std::string& supply,
                                         const std::vector<std::string>& more = {});

// The JSON that a run wrote; expects it to have ended with status 0 and written nothing on
// standard error. A text that is no JSON gives a discarded value.
nlohmann::json jsonOf(const BinaryRun& run);

// Runs `script` under bash in a fresh folder holding `files`, with the binary as $ASTABLE.
ToolRun shell(const std::string& script, const std::map<std::string, std::string>& files = {});

struct ShellRun {
    int status = -1;
    std::string err;
};

// Runs `command` in bash with $A the program, in `folder`; what it wrote on stderr is kept. A
// run still going after 20 s is killed, and its status then is timeout's 124.
ShellRun shellIn(const std::string& command, const std::filesystem::path& folder);

}  // namespace astable::testing
