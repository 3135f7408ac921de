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

#include "common/engineering.h"
#include "common/failure.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace astable {

// What a value names: a text, or a file or folder (which an empty text does not).
enum class ValueKind { text, path };

// Takes the value of an option, or of the words, into its place: or fails saying why it cannot.
template <class Given>
using Take = std::function<Result<>(const Given&)>;

class OptionTable {
public:
    // The table of `astable COMMAND`, or with no command of astable's own options; its --help
    // starts with `summary`.
    OptionTable(const std::string& command, const std::string& summary);
    ~OptionTable();
    OptionTable(const OptionTable&) = delete;
    OptionTable& operator=(const OptionTable&) = delete;

    // A flag: `into` is set when it is given; twice is refused.
    void flag(const std::string& name, const std::string& help, bool& into);
    // An option with one value, given to `take` when it is given: twice, with no value or with
    // an option in the value's place ("--script --tables DIR") is refused first.
    void value(const std::string& name, const std::string& valueName, const std::string& help,
               Take<std::string> take, ValueKind kind = ValueKind::text);
    // The same, the value kept as it is in `into`.
    void value(const std::string& name, const std::string& valueName, const std::string& help,
               std::optional<std::string>& into, ValueKind kind = ValueKind::text);
    // The same, the value a whole number of plain digits from `smallest` to `largest`.
    template <class Whole>
    void count(const std::string& name, const std::string& help, std::uint64_t smallest,
               std::uint64_t largest, Whole& into) {
        value(name, "N", help, [name, smallest, largest, &into](const std::string& text) {
            Result<std::uint64_t> read = wholeNumberOf(name, text, smallest, largest);
            if (const Failure* failure = failureOf(read)) return Result<>(*failure);
            into = static_cast<Whole>(std::get<std::uint64_t>(read));
            return Result<>();
        });
    }
    // The same, the value a number of percent from `smallest` to `largest`.
    template <class Percent>
    void percent(const std::string& name, const std::string& help, double smallest, double largest,
                 Percent& into) {
        value(name, "PCT", help, [name, smallest, largest, &into](const std::string& text) {
            Result<double> read = percentWithin(name, text, smallest, largest);
            if (const Failure* failure = failureOf(read)) return Result<>(*failure);
            into = std::get<double>(read);
            return Result<>();
        });
    }
    // The words that are no option (a design, a file), given to `take` in their order.
    void words(const std::string& name, const std::string& help,
               Take<std::vector<std::string>> take);
    // A step run once every option is taken, after those declared before it.
    void then(std::function<Result<>()> step);

    // Reads `arguments` (those after the command's name) into the table's places and runs its
    // steps: true when the command is to run, false when --help asked for the help, which is
    // written to `out`. Otherwise the failure (status 1) that names the option: an unknown one
    // with the nearest known name ("did you mean --frequency?").
    Result<bool> read(const std::vector<std::string>& arguments, std::ostream& out);

    // The names of the options, --help first.
    std::vector<std::string> optionNames() const;

private:
    Result<> taken() const;
    Result<> noUnknownOptions() const;

    struct Binding {
        CLI::Option* option;
        Take<std::string> take;  // or, for a flag, `flag`
        bool* flag;
        ValueKind kind;
    };
    std::string command_;
    std::unique_ptr<CLI::App> app_;
    std::vector<Binding> bindings_;
    std::vector<std::string> words_;
    Take<std::vector<std::string>> takeWords_;
    std::vector<std::function<Result<>()>> steps_;
};

// --jobs N: at most N ngspice processes at once, 1 to 1024, the number of cores unless given.
void declareJobs(OptionTable& table, const std::string& help, unsigned& jobs);

}  // namespace astable
