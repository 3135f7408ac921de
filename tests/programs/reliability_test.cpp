// The program's word on output that cannot be written, from every command and front end: a
// failure with its reason, and the end of a headless run at once.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/binary_run.h"
#include "support/table_files.h"

namespace astable {
namespace {

using testing::fileText;
using testing::shellIn;
using testing::ShellRun;
using testing::TemporaryDirectory;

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
        const ShellRun run = shellIn(c.command, folder.path());
        EXPECT_EQ(run.status, 1) << c.command;
        EXPECT_EQ(run.err, "astable: cannot write the output: " + c.reason + "\n") << c.command;
    }
}

}  // namespace
}  // namespace astable
