#include "os/input_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "support/in_child.h"

namespace astable {
namespace {

const InputNames names{"the input FILE", "the input on standard input"};

// The outcome of opening `name`, with standard input taken from `standardInput`, in one line:
// the failure's message, or the name shown and whether the descriptor is standard input's.
// Standard input is still open once the InputFile has gone.
std::string openedIn(const std::string& name, const char* standardInput) {
    return testing::inChild([&] {
        const int given = open(standardInput, O_RDONLY);
        if (given < 0 || dup2(given, STDIN_FILENO) < 0) return std::string("no standard input");
        std::string outcome;
        {
            auto opened = InputFile::open(name, names);
            if (const Failure* failure = std::get_if<Failure>(&opened)) return failure->message;
            const InputFile& input = std::get<InputFile>(opened);
            outcome = input.shownName() + (input.fd() == STDIN_FILENO ? " (fd 0)" : " (own fd)");
        }
        if (fcntl(STDIN_FILENO, F_GETFD) == -1) outcome += ", standard input closed";
        return outcome;
    });
}

TEST(InputFile, OpensAFileOrStandardInputAndNamesEitherInItsFailures) {
    struct Case {
        std::string name;
        const char* standardInput;
        std::string outcome;
    };
    const Case cases[] = {
        {"/dev/null", "/dev/null", "the input FILE (own fd)"},
        {"-", "/dev/null", "the input on standard input (fd 0)"},
        {"/nonexistent/input", "/dev/null",
         "cannot read the input FILE: No such file or directory"},
        {"/", "/dev/null", "cannot read the input FILE: Is a directory"},
        {"-", "/", "cannot read the input on standard input: Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " < " + c.standardInput);
        EXPECT_EQ(openedIn(c.name, c.standardInput), c.outcome);
    }
}

}  // namespace
}  // namespace astable
