// The program's word on output that cannot be written, from every command and front end: a
// failure with its reason, and the end of a headless run at once.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/table_files.h"

namespace astable {
namespace {

using testing::fileText;
using testing::TemporaryDirectory;

struct ShellRun {
    int status = -1;
    std::string err;
};

// Runs `command` in bash with $A the program, in `folder`; what it wrote on stderr is kept. A
// run still going after 20 s is killed, and its status then is timeout's 124.
ShellRun shell(const std::string& command, const std::filesystem::path& folder) {
    const std::string line = "cd '" + folder.string() + "' && A='" + ASTABLE_BINARY +
                             "' timeout 20 bash -c '" + command + "' 2> err";
    const int status = std::system(line.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, fileText(folder / "err")};
}

TEST(Output, ThatCannotBeWrittenIsAFailureWithItsReason) {
    const std::string design = "$A design bipolar --frequency 1000 --output 10 --supply 15";
    const struct {
        std::string command;
        std::string reason;
    } cases[] = {
        {design + " > /dev/full", "No space left on device"},
        {design + " --json > /dev/full", "No space left on device"},
        {design + " >&-", "Bad file descriptor"},
        {"$A --help > /dev/full", "No space left on device"},
        {"$A --version >&-", "Bad file descriptor"},
        // Said once, though the close at the end fails too.
        {"$A sweep bipolar --from 100 --to 1000 --points 2 >&-", "Bad file descriptor"},
        {"$A compare bipolar --frequency 1000 --output 10 --supply 15 >&-", "Bad file descriptor"},
        {"echo \"{}\" | $A batch >&-", "Bad file descriptor"},
        {"printf \"\\n3\\n\" | $A --script - > /dev/full", "No space left on device"},
        // A headless run whose output is gone stops at once, however much input follows.
        {"yes 1 | $A --script - > /dev/full", "No space left on device"},
        {"yes 1 | (trap \"\" PIPE; exec $A --script -) | head -c 100 > /dev/null; "
         "exit ${PIPESTATUS[1]}",
         "Broken pipe"},
    };
    TemporaryDirectory folder;
    for (const auto& c : cases) {
        const ShellRun run = shell(c.command, folder.path());
        EXPECT_EQ(run.status, 1) << c.command;
        EXPECT_EQ(run.err, "astable: cannot write the output: " + c.reason + "\n") << c.command;
    }
}

}  // namespace
}  // namespace astable
