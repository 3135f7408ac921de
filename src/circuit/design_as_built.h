#pragma once
// The circuit as built of a computed and rounded design.

#include <span>

#include "circuit/circuit_model.h"
#include "common/design_state.h"

namespace astable {

struct DesignAsBuilt {
    CircuitAsBuilt circuit;
    R1Trim trim;
};

// Each of the design's singles enters the model as the double of its shortest decimal
// (widenedDecimal): C1 is 1e-06 and not 9.999999974752427e-07.

// The standard values of `state`'s design: R1, R2 and R3 as rounded, and C1.
CircuitValues standardValuesOf(const DesignState& state);

// What `state`'s design runs on: its part (every figure NaN for a part the designer does not
// know) and its supply.
OperatingConditions conditionsOf(const DesignState& state);

// conditionsOf with the figures of `part` in place of those of state's amplifierPart.
OperatingConditions conditionsOf(const DesignState& state, const PartFigures& part);

// The model of `state`'s standard values (and of its unrounded ones) on its part and supply,
// and the R1 of `table`, the table the design was rounded with, that brings it
// nearest the frequency asked for.
DesignAsBuilt designAsBuilt(const DesignState& state, std::span<const double> table);

// designAsBuilt with the figures of `part` in place of those of state's amplifierPart.
DesignAsBuilt designAsBuilt(const DesignState& state, const PartFigures& part,
                            std::span<const double> table);

}  // namespace astable
