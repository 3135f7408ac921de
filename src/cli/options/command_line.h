#pragma once
// The program's command line.

#include <optional>
#include <string>
#include <vector>

#include "common/failure.h"

namespace astable {

struct Options {
    bool help = false;
    bool version = false;
    bool window = false;
    std::optional<std::string> tablesDir;
    std::optional<std::string> script;  // a file, or "-" for standard input
    std::optional<std::string> snapshotsDir;
    std::vector<std::string> designArguments;  // after "design": its own arguments
    bool design = false;
    bool batch = false;    // `batch`, with designArguments as its own
    bool sweep = false;    // `sweep`, with designArguments as its own
    bool compare = false;  // `compare`, with designArguments as its own
    bool parts = false;    // `parts`, with designArguments as its own
    bool solve = false;    // `solve`, with designArguments as its own
    bool serve = false;    // `serve`, with designArguments as its own
};

// The text of --help: every option and subcommand with one line each, and the exit statuses.
extern const char* const usageText;

// The options of `arguments` (without the program name), or the failure naming the option that
// is wrong.
Result<Options> parseCommandLine(const std::vector<std::string>& arguments);

// Takes the argument after option `arguments[i]` into `into` and moves `i` onto it. Otherwise
// leaves both as they are and fails: "OPTION is given twice", or "OPTION needs a
// value" when no argument follows or an option ("--...") stands in its place, so that a slip
// such as `--script --tables DIR` does not read a file named "--tables".
Result<> takeValue(const std::vector<std::string>& arguments, std::size_t& i,
                   std::optional<std::string>& into);

// takeValue for an option whose value names a file or a folder, which an empty text does not:
// "OPTION needs a path, not an empty one".
Result<> takePath(const std::vector<std::string>& arguments, std::size_t& i,
                  std::optional<std::string>& into);

// Takes `argument`, a word of `command` ("design", "sweep", "compare") that is not an option, as
// its design into `type`; or fails: a design given already, or a word that is neither bipolar
// nor bifet.
Result<> takeDesignType(const std::string& command, const std::string& argument,
                        std::optional<std::string>& type);

// Sets the flag `into` for `option`, or fails with "OPTION is given twice" when it is set already.
Result<> takeFlag(const std::string& option, bool& into);

}  // namespace astable
