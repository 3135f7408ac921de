#pragma once
// The options of one design on a command line: its values, its part and its spread, each taken
// from the arguments into the texts that src/design checks.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "common/failure.h"
#include "design/design_pipeline.h"
#include "design/design_spread.h"
#include "design/part_choice.h"

namespace astable {

// Takes `arguments[i]` into `texts` when it is --frequency, --output, --supply or --tolerance,
// moving `i` onto its value, or when it is a word that is no option (the design, see
// takeDesignType of `command`), and returns the step (failed when it cannot be taken); none,
// taking nothing, for any other option.
std::optional<Result<>> takeDesignInput(const std::string& command,
                                        const std::vector<std::string>& arguments, std::size_t& i,
                                        DesignInputTexts& texts);

// Takes `arguments[i]` into `options` when it is --part or --parts, moving `i` onto its value,
// and returns the step (failed when it is given twice or its value is missing); none, taking
// nothing, for any other argument.
std::optional<Result<>> takePartOption(const std::vector<std::string>& arguments, std::size_t& i,
                                       PartOptions& options);

// Takes `arguments[i]` into `options` when it is --spread, --cap-tolerance, --samples, --seed or
// --distribution, moving `i` onto its value, and returns the step (failed when it is given twice or
// its value is missing); none, taking nothing, for any other argument.
std::optional<Result<>> takeSpreadOption(const std::vector<std::string>& arguments, std::size_t& i,
                                         SpreadOptions& options);

}  // namespace astable
