#include "frontends/command_line.h"

namespace astable {

std::variant<Options, std::string> parseCommandLine(const std::vector<std::string>& arguments) {
    Options options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        auto value = [&](std::optional<std::string>& into) -> std::optional<std::string> {
            if (i + 1 >= arguments.size()) return argument + " needs a value";
            into = arguments[++i];
            return std::nullopt;
        };
        std::optional<std::string> problem;
        if (argument == "design" && i == 0) {
            options.design = true;
            options.designArguments.assign(arguments.begin() + 1, arguments.end());
            return options;
        } else if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (argument == "--window") {
            options.window = true;
        } else if (argument == "--tables") {
            problem = value(options.tablesDir);
        } else if (argument == "--script") {
            problem = value(options.script);
        } else if (argument == "--snapshots") {
            problem = value(options.snapshotsDir);
        } else {
            problem = "unknown option " + argument;
        }
        if (problem) return *problem;
    }
    return options;
}

}  // namespace astable
