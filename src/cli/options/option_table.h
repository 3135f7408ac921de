#pragma once
// The options of one command as a table: each declared once with its name, the name of its
// value and one line of help, read from the command line by CLI11 (--opt=value and --opt value,
// -- ending the options) and shown by --help in the table's order.

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "common/failure.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace astable {

// What a value names: a text, or a file or folder (which an empty text does not).
enum class ValueKind { text, path };

// One option of a table as the man page and the completion name it.
struct OptionEntry {
    std::string name;       // "--frequency"
    std::string valueName;  // "HZ"; empty for a flag
    std::string help;
};

class OptionTable {
public:
    // The table of `astable COMMAND`, with the summary its --help starts with.
    OptionTable(const std::string& command, const std::string& summary);
    ~OptionTable();
    OptionTable(const OptionTable&) = delete;
    OptionTable& operator=(const OptionTable&) = delete;

    // A flag: `into` is set when it is given; twice is refused.
    void flag(const std::string& name, const std::string& help, bool& into);
    // An option with one value: twice, with no value or with an option in the value's place
    // ("--script --tables DIR") is refused.
    void value(const std::string& name, const std::string& valueName, const std::string& help,
               std::optional<std::string>& into, ValueKind kind = ValueKind::text);
    // The words that are no option (a design, a file), in their order.
    void words(const std::string& name, const std::string& help, std::vector<std::string>& into);
    // A step run once the whole line is read, after the ones declared before it: the check of
    // the values read, or their conversion.
    void then(std::function<Result<>()> step);

    // Reads `arguments` (those after the command's name) into the table's places and runs its
    // steps: true when the command is to run, false when --help asked for the help, which is
    // written to `out`. Otherwise the failure (status 1) that names the option: an unknown one
    // with the nearest known name ("did you mean --frequency?").
    Result<bool> read(const std::vector<std::string>& arguments, std::ostream& out);

    std::vector<OptionEntry> entries() const;

private:
    struct Binding {
        CLI::Option* option;
        std::optional<std::string>* value;  // or null for a flag
        bool* flag;
        ValueKind kind;
    };
    Result<> bindingsRead() const;
    Result<> noUnknownOptions() const;

    std::string command_;
    std::unique_ptr<CLI::App> app_;
    std::vector<Binding> bindings_;
    std::vector<OptionEntry> entries_;
    std::vector<std::function<Result<>()>> steps_;
};

// The name of `known` nearest to `given` in spelling, or none when no name is near enough to be
// what was meant.
std::optional<std::string> nearestName(const std::string& given,
                                       const std::vector<std::string>& known);

}  // namespace astable
