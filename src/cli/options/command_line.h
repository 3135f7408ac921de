#pragma once
// The program's command line.

#include <optional>
#include <string>
#include <vector>

#include "common/failure.h"

namespace astable {

struct Command;

struct Options {
    bool help = false;
    bool version = false;
    bool window = false;
    std::optional<std::string> tablesDir;
    std::optional<std::string> script;  // a file, or "-" for standard input
    std::optional<std::string> snapshotsDir;
    const Command* command = nullptr;           // `astable COMMAND ...`
    std::vector<std::string> commandArguments;  // after the command's name: its own
};

// The text of --help: each option of the program and each command with one line, and the exit
// statuses.
std::string usageText();

// The options of `arguments` (without the program name), or the failure naming the option that
// is wrong.
Result<Options> parseCommandLine(const std::vector<std::string>& arguments);

}  // namespace astable
