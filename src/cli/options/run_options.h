#pragma once
// The options that `batch` and `sweep` share, and the checks of their numbers.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "common/failure.h"

namespace astable {

// The options of a run of many designs.
struct RunOptions {
    bool simulate = false;
    double simTimeoutSeconds = 30;
    std::optional<std::string> tablesDir;
    unsigned jobs = 1;  // ngspice processes at once
};

// The shared options as given, before their numbers are checked.
struct RunOptionTexts {
    bool simulate = false;
    std::optional<std::string> simTimeout;
    std::optional<std::string> tablesDir;
    std::optional<std::string> jobs;
};

// Takes `arguments[i]` into `texts` when it is --simulate, --sim-timeout, --tables or --jobs,
// moving `i` onto its value, and returns the step (failed when it is given twice or its value is
// missing); none, taking nothing, for any other argument.
std::optional<Result<>> takeRunOption(const std::vector<std::string>& arguments, std::size_t& i,
                                      RunOptionTexts& texts);

// The options of `texts`: --jobs defaults to the number of cores. Or the failure naming the
// option whose value is wrong.
Result<RunOptions> runOptionsOf(const RunOptionTexts& texts);

// The time limit of --sim-timeout, or why it is none: seconds as a plain number above
// 0 and at most a day (86400).
Result<double> timeLimitOf(const std::string& text);

// A whole number from `smallest` to `largest` given to `option`, or why it is none.
Result<std::size_t> countOf(const std::string& option, const std::string& text,
                            std::size_t smallest, std::size_t largest);

}  // namespace astable
