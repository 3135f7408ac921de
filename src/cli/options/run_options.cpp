#include "cli/options/run_options.h"

#include <charconv>
#include <thread>

#include "circuit/text_values.h"
#include "cli/options/command_line.h"

namespace astable {
namespace {

// More ngspice processes at once than this would only wait on each other.
constexpr std::size_t mostJobs = 1024;

// A day: a longer limit is no limit a user means, and the wait's clock counts in nanoseconds.
constexpr double longestTimeLimitSeconds = 86400;

}  // namespace

std::optional<Result<>> takeRunOption(const std::vector<std::string>& arguments, std::size_t& i,
                                      RunOptionTexts& texts) {
    const std::string& argument = arguments[i];
    if (argument == "--simulate") return takeFlag(argument, texts.simulate);
    if (argument == "--sim-timeout") return takeValue(arguments, i, texts.simTimeout);
    if (argument == "--tables") return takePath(arguments, i, texts.tablesDir);
    if (argument == "--jobs") return takeValue(arguments, i, texts.jobs);
    return std::nullopt;
}

Result<RunOptions> runOptionsOf(const RunOptionTexts& texts) {
    RunOptions options;
    options.simulate = texts.simulate;
    options.tablesDir = texts.tablesDir;
    if (texts.simTimeout) {
        auto seconds = timeLimitOf(*texts.simTimeout);
        if (const Failure* failure = failureOf(seconds)) return *failure;
        options.simTimeoutSeconds = std::get<double>(seconds);
    }
    options.jobs = std::max(1u, std::thread::hardware_concurrency());
    if (texts.jobs) {
        auto jobs = countOf("--jobs", *texts.jobs, 1, mostJobs);
        if (const Failure* failure = failureOf(jobs)) return *failure;
        options.jobs = static_cast<unsigned>(std::get<std::size_t>(jobs));
    }
    return options;
}

Result<double> timeLimitOf(const std::string& text) {
    const std::optional<double> seconds = parseGivenDecimal(text);
    if (!seconds || !(*seconds > 0)) {
        return Failure{"--sim-timeout needs a number of seconds above 0, not \"" + text + "\""};
    }
    if (*seconds > longestTimeLimitSeconds) {
        return Failure{"--sim-timeout is at most 86400 seconds (a day), not \"" + text + "\""};
    }
    return *seconds;
}

Result<std::size_t> countOf(const std::string& option, const std::string& text,
                            std::size_t smallest, std::size_t largest) {
    std::size_t count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (error != std::errc() || end != text.data() + text.size() || count < smallest ||
        count > largest) {
        return Failure{option + " needs a whole number from " + std::to_string(smallest) + " to " +
                       std::to_string(largest) + ", not \"" + text + "\""};
    }
    return count;
}

}  // namespace astable
