#pragma once
// The commands of `astable COMMAND ...`, each a table of its options (commands/NAME_command.cpp)
// and what runs it. A new command is its table's file and one line in command_list.cpp.

#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "options/option_table.h"

namespace astable {

// The run of a command once its table has read the command line: its exit status, everything for
// standard output written to `out` (or by the command itself), every message to `err`.
using CommandRun = std::function<int(std::ostream& out, std::ostream& err)>;

struct Command {
    const char* name;
    const char* summary;  // one line for --help
    // Declares the command's options into `table` and gives back the run that uses them.
    CommandRun (*declare)(OptionTable& table);
    // Whether the command writes standard output itself (and reports its failure).
    bool ownOutput = false;
    // The program of its own that runs the command and reads its table, in place of `declare`.
    const char* program = nullptr;
};

// Every command, in the order --help lists them.
std::span<const Command> commands();

// The command named `name`, or null.
const Command* findCommand(const std::string& name);

// Reads `arguments` (those after the command's name) by the table of `command` and runs it:
// its help on `out` with status 0, a bad option on `err` with status 1, or the run's status.
int runCommand(const Command& command, const std::vector<std::string>& arguments, std::ostream& out,
               std::ostream& err);

// Each command's table, in its file.
Command designCommand();
Command batchCommand();
Command sweepCommand();
Command compareCommand();
Command partsCommand();
Command solveCommand();

}  // namespace astable
