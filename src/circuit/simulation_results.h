#pragma once
// What ngspice reports back: the results file of the netlist's control block and the version
// of the engine.

#include <optional>
#include <string>
#include <string_view>

#include "circuit/netlist.h"
#include "common/failure.h"

namespace astable {

struct SimulationResult {
    double frequencyHz;
    double dutyPercent;
    double outputVpp;
    int periods;          // the periods measured
    double startSeconds;  // the first measured rising crossing of v(out) = 0
};

// Reads the results file the control block of `netlist` wrote. A missing or non-numeric value,
// or one the circuit cannot give, is a failure (exitStatus::simulationFailed) naming it; a file
// that says the output did not cross zero, or that its swing dies out, fails with "the circuit
// does not oscillate in simulation". What the circuit can give: a frequency within ten times the
// predicted one either way, a duty of 0 to 100%, an output of 0 to 2.2 times the supply pk-pk (both
// rails and a tenth more), 1 to measuredPeriods whole periods, and a first measured rise within ten
// predicted periods of the start.
Result<SimulationResult> parseSimulationResults(std::string_view fileText,
                                                const NetlistInputs& netlist);

// Finds the engine's name and version ("ngspice-39") in what ngspice printed (its banner with
// -v, or the "ngspice-39 done" line of a batch run); none when there is no such word.
std::optional<std::string> ngspiceVersion(std::string_view output);

}  // namespace astable
