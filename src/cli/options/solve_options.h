#pragma once
// The options of `solve`, in one place.

#include <optional>
#include <string>
#include <vector>

#include "common/failure.h"
#include "design/part_choice.h"
#include "design/solve/solve_plan.h"

namespace astable {

struct SolveRequest {
    SolveInputs inputs;
    SolveSettings settings;
    PartOptions part;
    std::optional<std::string> stockFile;  // a file, or "-"
    std::optional<std::string> tablesDir;
    std::optional<double> withinPercent;
    bool json = false;
    bool csv = false;
    bool simulate = false;
    double simTimeoutSeconds = 30;
    std::optional<std::string> bom;      // a file, or "-"
    std::optional<std::string> netlist;  // a file, or "-"
};

// The request of `arguments`, or the failure naming the option that is wrong or missing.
Result<SolveRequest> parseSolveArguments(const std::vector<std::string>& arguments);

}  // namespace astable
