#include "cli/options/option_table.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <numeric>

#include "common/utf8_text.h"

namespace astable {
namespace {

// The edits (a character put in, left out or changed) that make `a` into `b`.
std::size_t editDistance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    std::iota(row.begin(), row.end(), 0);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

std::optional<std::string> nearestName(const std::string& given,
                                       const std::vector<std::string>& known) {
    std::optional<std::string> nearest;
    // A slip of a character or two, or of a third of a long name, is taken for a misspelling.
    std::size_t least = std::max<std::size_t>(2, given.size() / 3) + 1;
    for (const std::string& name : known) {
        const std::size_t distance = editDistance(given, name);
        if (distance < least) {
            least = distance;
            nearest = name;
        }
    }
    return nearest;
}

OptionTable::OptionTable(const std::string& command, const std::string& summary)
    : command_(command), app_(std::make_unique<CLI::App>(summary, "astable " + command)) {
    app_->set_help_flag("--help,-h", "show this text");
    app_->allow_extras();  // unknown options are told apart below, with the nearest name
    app_->get_formatter()->column_width(24);
    entries_.push_back({"--help", "", "show this text"});
}

OptionTable::~OptionTable() = default;

void OptionTable::flag(const std::string& name, const std::string& help, bool& into) {
    CLI::Option* option = app_->add_flag(name)->description(help)->disable_flag_override();
    bindings_.push_back({option, nullptr, &into, ValueKind::text});
    entries_.push_back({name, "", help});
}

void OptionTable::value(const std::string& name, const std::string& valueName,
                        const std::string& help, std::optional<std::string>& into, ValueKind kind) {
    CLI::Option* option = app_->add_option(name, help)
                              ->type_name(valueName)
                              ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    bindings_.push_back({option, &into, nullptr, kind});
    entries_.push_back({name, valueName, help});
}

void OptionTable::words(const std::string& name, const std::string& help,
                        std::vector<std::string>& into) {
    app_->add_option(name, into, help)->type_name("");
}

void OptionTable::then(std::function<Result<>()> step) { steps_.push_back(std::move(step)); }

Result<bool> OptionTable::read(const std::vector<std::string>& arguments, std::ostream& out) {
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    try {
        app_->parse(reversed);
    } catch (const CLI::CallForHelp&) {
        out << app_->help();
        return false;
    } catch (const CLI::ArgumentMismatch& error) {
        // "--frequency: 1 required HZ missing", or a value given to a flag.
        const std::string what = error.what();
        const std::string name = what.substr(0, what.find(':'));
        if (app_->get_option_no_throw(name) && what.ends_with("missing")) {
            return Failure{name + " needs a value"};
        }
        return Failure{command_ + ": " + escapeControls(what)};
    } catch (const CLI::ParseError& error) {
        return Failure{command_ + ": " + escapeControls(error.what())};
    }
    for (const auto& step : {std::function([this] { return noUnknownOptions(); }),
                             std::function([this] { return bindingsRead(); })}) {
        const Result<> done = step();
        if (const Failure* failure = failureOf(done)) return *failure;
    }
    for (const auto& step : steps_) {
        const Result<> done = step();
        if (const Failure* failure = failureOf(done)) return *failure;
    }
    return true;
}

Result<> OptionTable::noUnknownOptions() const {
    std::vector<std::string> unknown = app_->remaining();
    // The "--" that ended the options is left over too.
    if (const auto end = std::find(unknown.begin(), unknown.end(), "--"); end != unknown.end()) {
        unknown.erase(end);
    }
    if (unknown.empty()) return {};
    const std::string given = unknown.front().substr(0, unknown.front().find('='));
    std::string message = "unknown " + command_ + " option " + escapeControls(given);
    std::vector<std::string> names;
    for (const OptionEntry& entry : entries_) names.push_back(entry.name);
    if (const auto nearest = nearestName(given, names))
        message += ": did you mean " + *nearest + "?";
    return Failure{message};
}

Result<> OptionTable::bindingsRead() const {
    for (const Binding& binding : bindings_) {
        const std::string& name = binding.option->get_name();
        const std::vector<std::string>& given = binding.option->results();
        if (binding.option->count() > 1 || given.size() > 1)
            return Failure{name + " is given twice"};
        if (binding.flag) {
            *binding.flag = binding.option->count() == 1;
            continue;
        }
        if (given.empty()) continue;
        if (given.front().starts_with("--")) return Failure{name + " needs a value"};
        if (binding.kind == ValueKind::path && given.front().empty()) {
            return Failure{name + " needs a path, not an empty one"};
        }
        *binding.value = given.front();
    }
    return {};
}

std::vector<OptionEntry> OptionTable::entries() const { return entries_; }

}  // namespace astable
