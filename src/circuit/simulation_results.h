#pragma once
// What ngspice reports back: the results file of the netlist's control block and the version
// of the engine.

#include <optional>
#include <string>
#include <string_view>

#include "common/failure.h"

namespace astable {

struct SimulationResult {
    double frequencyHz;
    double dutyPercent;
    double outputVpp;
    int periods;          // the periods measured
    double startSeconds;  // the first measured rising crossing of v(out) = 0
};

// Reads the results file the netlist's control block wrote. A missing or non-numeric value is
// a failure (exitStatus::simulationFailed) naming it; a file that says the output did not
// cross zero fails with "the circuit does not oscillate in simulation".
Result<SimulationResult> parseSimulationResults(std::string_view fileText);

// Finds the engine's name and version ("ngspice-39") in what ngspice printed (its banner with
// -v, or the "ngspice-39 done" line of a batch run); none when there is no such word.
std::optional<std::string> ngspiceVersion(std::string_view output);

}  // namespace astable
