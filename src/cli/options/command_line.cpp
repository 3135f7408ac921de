#include "cli/options/command_line.h"

#include <algorithm>
#include <sstream>

#include "cli/commands/command_list.h"
#include "common/utf8_text.h"

namespace astable {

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
    if (!arguments.empty()) options.command = findCommand(arguments.front());
    if (options.command) {
        options.commandArguments.assign(arguments.begin() + 1, arguments.end());
        return options;
    }
    OptionTable table("", "");
    table.flag("--version", "show the version", options.version);
    table.flag("--window", "the designer in a window", options.window);
    table.value("--tables", "DIR", "the tables' folder", options.tablesDir, ValueKind::path);
    table.value("--script", "FILE|-", "a headless run", options.script, ValueKind::path);
    table.value("--snapshots", "DIR", "the screens' folder", options.snapshotsDir, ValueKind::path);
    table.words("WORD", "", [](const std::vector<std::string>& words) -> Result<> {
        if (words.empty()) return {};
        return Failure{"unknown option " + escapeControls(words.front())};
    });
    table.then([&options]() -> Result<> {
        if (!options.window || !options.script) return {};
        return Failure{"--window and --script cannot be used together"};
    });
    std::ostringstream tableHelp;  // usageText, which names the commands too, stands in its place
    const Result<bool> read = table.read(arguments, tableHelp);
    if (const Failure* failure = failureOf(read)) return *failure;
    options.help = !std::get<bool>(read);
    return options;
}

}  // namespace astable
