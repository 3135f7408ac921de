#pragma once
// The component formulas of both designs, pure functions on single-precision values. Every
// numbered step is worked out in double precision and stored in single precision (through
// toSingle) before the next step uses it.

#include "common/design_state.h"

namespace astable {

// C1 from the frequency band: each band includes its upper bound; the second band ends at
// 1000 Hz in the bipolar design and at 100 Hz in the bifet design.
float timingCapacitor(DesignType design, float frequencyHz);

struct Components {
    float capacitorFarads;
    float r1Ohms;
    float r2Ohms;
    float r3Ohms;
};

// The bipolar design: thresholds of +-0.5 V, a divider current of 100 times the 0.4 uA bias
// current, and the supply less 1 V across the divider. R1 is zero or below for an output of
// 0.5 V pk-pk or less.
Components bipolarComponents(float frequencyHz, float outputVpp, float supplyVolts);

// The bifet design: thresholds of +-0.1 V, R2 fixed at 1 megohm and the output across the
// divider; the supply does not enter.
Components bifetComponents(float frequencyHz, float outputVpp);

}  // namespace astable
