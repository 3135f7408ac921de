#include "cli/commands/command_list.h"

#include <array>

#include "os/report.h"

namespace astable {

std::span<const Command> commands() {
    // serve is astable-serve, so that only a run that serves loads the HTTP library.
    static const Command serve{"serve", "the designer as a page in a browser", nullptr, false,
                               "astable-serve"};
    static const std::array list = {
        designCommand(), batchCommand(), sweepCommand(), compareCommand(),
        partsCommand(),  solveCommand(), serve};
    return list;
}

const Command* findCommand(const std::string& name) {
    for (const Command& command : commands()) {
        if (name == command.name) return &command;
    }
    return nullptr;
}

int runCommand(const Command& command, const std::vector<std::string>& arguments, std::ostream& out,
               std::ostream& err) {
    OptionTable table(command.name, command.summary);
    const CommandRun run = command.declare(table);
    const Result<bool> read = table.read(arguments, out);
    if (const Failure* failure = failureOf(read)) return reportFailure(*failure, err);
    return std::get<bool>(read) ? run(out, err) : 0;
}

}  // namespace astable
