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

// The model of `state`'s standard values (and of its unrounded ones) on its part, supply and
// output limit, and the R1 of `table`, the table the design was rounded with, that brings it
// nearest the frequency asked for.
DesignAsBuilt designAsBuilt(const DesignState& state, std::span<const double> table);

// designAsBuilt with the figures of `part` in place of those of state's amplifierPart.
DesignAsBuilt designAsBuilt(const DesignState& state, const PartFigures& part,
                            std::span<const double> table);

}  // namespace astable
