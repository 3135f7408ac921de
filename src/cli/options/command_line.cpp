#include "cli/options/command_line.h"

#include <algorithm>

#include "cli/commands/command_list.h"

namespace astable {

namespace {

// Takes the argument after option `arguments[i]` into `into` and moves `i` onto it. Otherwise
// leaves both as they are and fails: "OPTION is given twice", or "OPTION needs a value" when no
// argument follows or an option ("--...") stands in its place, so that a slip such as
// `--script --tables DIR` does not read a file named "--tables".
Result<> takeValue(const std::vector<std::string>& arguments, std::size_t& i,
                   std::optional<std::string>& into) {
    const std::string& option = arguments[i];
    if (into) return Failure{option + " is given twice"};
    if (i + 1 >= arguments.size() || arguments[i + 1].starts_with("--")) {
        return Failure{option + " needs a value"};
    }
    into = arguments[++i];
    return {};
}

// takeValue for an option whose value names a file or a folder, which an empty text does not.
Result<> takePath(const std::vector<std::string>& arguments, std::size_t& i,
                  std::optional<std::string>& into) {
    if (i + 1 < arguments.size() && arguments[i + 1].empty()) {
        return Failure{arguments[i] + " needs a path, not an empty one"};
    }
    return takeValue(arguments, i, into);
}

Result<> takeFlag(const std::string& option, bool& into) {
    if (into) return Failure{option + " is given twice"};
    into = true;
    return {};
}

}  // namespace

std::string usageText() {
    std::string text =
        "usage: astable [--window] [--tables DIR] [--snapshots DIR]\n"
        "       astable --script FILE|- [--tables DIR] [--snapshots DIR]\n"
        "       astable COMMAND [OPTIONS]  (astable COMMAND --help shows its options)\n"
        "\n"
        "  (no option)          the interactive designer in this terminal\n"
        "  --window             the designer in a 640x480 window (when built with SDL2)\n"
        "  --tables DIR         read 1RESARY.DAT, 5RESARY.DAT and 10RESARY.DAT from DIR\n"
        "  --script FILE|-      headless run: typed lines from FILE, JSON transcript on stdout\n"
        "  --snapshots DIR      also write every screen that waits for a line as DIR/NNNN.png\n"
        "  --help, -h           show this text\n"
        "  --version            show the version\n"
        "\n"
        "commands:\n";
    for (const Command& command : commands()) {
        const std::string name = command.name;  // in the column of the options' names
        text += "  " + name + std::string(21 - std::min<std::size_t>(name.size(), 20), ' ') +
                command.summary + "\n";
    }
    return text +
           "\n"
           "exit status: 0 quit (or design done), 1 bad arguments or no usable terminal,\n"
           "             2 design refused a value (batch, sweep: some line or point), 3 input "
           "ended\n"
           "             before quit, 4 ngspice or gnuplot failed, is missing or took too long,\n"
           "             130 interrupted, 143 SIGTERM, 129 SIGHUP, 128+N killed by another signal "
           "N\n";
}

Result<Options> parseCommandLine(const std::vector<std::string>& arguments) {
    Options options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        auto path = [&](std::optional<std::string>& into) { return takePath(arguments, i, into); };
        Result<> taken;
        if (i == 0 && findCommand(argument)) {
            options.command = findCommand(argument);
            options.commandArguments.assign(arguments.begin() + 1, arguments.end());
            return options;
        } else if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (argument == "--window") {
            taken = takeFlag(argument, options.window);
        } else if (argument == "--tables") {
            taken = path(options.tablesDir);
        } else if (argument == "--script") {
            taken = path(options.script);
        } else if (argument == "--snapshots") {
            taken = path(options.snapshotsDir);
        } else {
            taken = Failure{"unknown option " + argument};
        }
        if (const Failure* failure = failureOf(taken)) return *failure;
    }
    if (options.window && options.script) {
        return Failure{"--window and --script cannot be used together"};
    }
    return options;
}

}  // namespace astable
