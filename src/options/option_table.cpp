#include "options/option_table.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <thread>

#include "common/spelling.h"
#include "common/utf8_text.h"

namespace astable {

OptionTable::OptionTable(const std::string& command, const std::string& summary)
    : command_(command), app_(std::make_unique<CLI::App>(summary, "astable " + command)) {
    app_->set_help_flag("--help,-h", "show this text");
    app_->allow_extras();  // unknown options are told apart below, with the nearest name
    app_->get_formatter()->column_width(24);
}

OptionTable::~OptionTable() = default;

void OptionTable::flag(const std::string& name, const std::string& help, bool& into) {
    CLI::Option* option = app_->add_flag(name)->description(help)->disable_flag_override();
    bindings_.push_back({option, nullptr, &into, ValueKind::text});
}

void OptionTable::value(const std::string& name, const std::string& valueName,
                        const std::string& help, Take<std::string> take, ValueKind kind) {
    CLI::Option* option = app_->add_option(name, help)
                              ->type_name(valueName)
                              ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    bindings_.push_back({option, std::move(take), nullptr, kind});
}

void OptionTable::value(const std::string& name, const std::string& valueName,
                        const std::string& help, std::optional<std::string>& into, ValueKind kind) {
    value(
        name, valueName, help,
        [&into](const std::string& text) -> Result<> {
            into = text;
            return {};
        },
        kind);
}

void OptionTable::words(const std::string& name, const std::string& help,
                        Take<std::vector<std::string>> take) {
    app_->add_option(name, words_, help)->type_name("");
    takeWords_ = std::move(take);
}

void OptionTable::then(std::function<Result<>()> step) { steps_.push_back(std::move(step)); }

Result<bool> OptionTable::read(const std::vector<std::string>& arguments, std::ostream& out) {
    try {
        app_->parse(std::vector<std::string>(arguments.rbegin(), arguments.rend()));
    } catch (const CLI::CallForHelp&) {
        // Help asked for beside an option that is not known still refuses that option.
        if (const Result<> known = noUnknownOptions(); failureOf(known)) return *failureOf(known);
        out << app_->help();
        return false;
    } catch (const CLI::ParseError& error) {
        // "--frequency: 1 required HZ missing"; or a value given to a flag.
        const std::string what = error.what();
        const std::string name = what.substr(0, what.find(':'));
        if (app_->get_option_no_throw(name) && what.ends_with(" missing")) {
            return Failure{name + " needs a value"};
        }
        return Failure{(command_.empty() ? "" : command_ + ": ") + escapeControls(what)};
    }
    Result<> done = noUnknownOptions();
    if (!failureOf(done)) done = taken();
    for (const auto& step : steps_) {
        if (!failureOf(done)) done = step();
    }
    if (const Failure* failure = failureOf(done)) return *failure;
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
    std::string message =
        "unknown " + (command_.empty() ? "" : command_ + " ") + "option " + escapeControls(given);
    const std::vector<std::string> nearest = nearestNames(optionNames(), given);
    // A slip of a character or two, or of a third of a long name, is taken for a misspelling.
    if (!nearest.empty() &&
        editDistance(given, nearest.front()) <= std::max<std::size_t>(2, given.size() / 3)) {
        message += ": did you mean " + nearest.front() + "?";
    }
    return Failure{message};
}

Result<> OptionTable::taken() const {
    for (const Binding& binding : bindings_) {
        const std::string name = binding.option->get_name();
        const std::vector<std::string>& given = binding.option->results();
        if (binding.option->count() > 1 || given.size() > 1)
            return Failure{name + " is given twice"};
        if (binding.flag) *binding.flag = binding.option->count() == 1;
        if (binding.flag || given.empty()) continue;
        if (given.front().starts_with("--")) return Failure{name + " needs a value"};
        if (binding.kind == ValueKind::path && given.front().empty()) {
            return Failure{name + " needs a path, not an empty one"};
        }
        const Result<> took = binding.take(given.front());
        if (failureOf(took)) return took;
    }
    return takeWords_ ? takeWords_(words_) : Result<>{};
}

std::vector<std::string> OptionTable::optionNames() const {
    std::vector<std::string> names;
    for (const CLI::Option* option : app_->get_options()) {
        if (!option->get_lnames().empty()) names.push_back("--" + option->get_lnames().front());
    }
    return names;
}

void declareJobs(OptionTable& table, const std::string& help, unsigned& jobs) {
    // More ngspice processes at once than this would only wait on each other.
    constexpr std::uint64_t mostJobs = 1024;
    jobs = std::max(1u, std::thread::hardware_concurrency());
    table.count("--jobs", help, 1, mostJobs, jobs);
}

}  // namespace astable
