#pragma once
// The program's command line.

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace astable {

struct Options {
    bool help = false;
    bool version = false;
    bool window = false;
    std::optional<std::string> tablesDir;
    std::optional<std::string> script;     // a file, or "-" for standard input
    std::optional<std::string> snapshotsDir;
    std::vector<std::string> designArguments;  // after "design": its own arguments
    bool design = false;
};

// The text of --help: every option and subcommand with one line each, and the exit statuses.
extern const char* const usageText;

// The options of `arguments` (without the program name), or a one-line reason naming the
// option that is wrong.
std::variant<Options, std::string> parseCommandLine(const std::vector<std::string>& arguments);

}  // namespace astable
