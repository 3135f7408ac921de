#pragma once
// A part of the library as this oscillator's comparator: the limits it sets a design and what
// it does to the circuit that the design's formulas do not see.

#include <string>
#include <vector>

#include "circuit/circuit_model.h"
#include "circuit/parts_library.h"
#include "entry/checks.h"

namespace astable {

// The largest output of `part` at `frequencyHz`, in volts pk-pk and single precision: the
// smaller of 2 x (its largest supply less its headroom) and its full-power bandwidth,
// SR / (pi x frequency).
float partOutputLimit(const LibraryPart& part, float frequencyHz);

// The supply range of `part` for an output of `outputVpp`, in single precision: from the larger
// of its least supply and half the output plus its headroom, to its largest supply.
SupplyRange partSupplyRange(const LibraryPart& part, float outputVpp);

// The circuit the part works in.
struct PartInCircuit {
    double supplyVolts;  // each rail
    Rails rails;         // of the output
    double beta;         // the thresholds are beta x each rail
};

// Whether the input diodes of `part` conduct in `circuit`: at each switch the inputs jump apart
// by beta x (VH - VL), and below half a volt the diodes move the frequency by under 0.5%.
bool inputDiodesConduct(const LibraryPart& part, const PartInCircuit& circuit);

// One line for each way `part` makes the circuit other than its design: inputs that leave its
// common-mode range, input diodes that conduct, a part that is not unity-gain stable, a dual part
// or one off the standard pinout, and the figures the results rest on that are not confirmed. A
// warning that rests on an unconfirmed figure says so: "(common-mode range unconfirmed)".
std::vector<std::string> partWarnings(const LibraryPart& part, const PartInCircuit& circuit);

}  // namespace astable
