#include "circuit/design_as_built.h"

#include <limits>

namespace astable {

DesignAsBuilt designAsBuilt(const DesignState& state, std::span<const double> table) {
    // A part the designer does not know has no figures: every figure then reads NaN.
    constexpr double unknown = std::numeric_limits<double>::quiet_NaN();
    return designAsBuilt(
        state,
        figuresOfPart(state.amplifierPart).value_or(PartFigures{"", unknown, unknown, unknown}),
        table);
}

DesignAsBuilt designAsBuilt(const DesignState& state, const PartFigures& part,
                            std::span<const double> table) {
    const CircuitValues standard{state.r1Standard, state.r2Standard, state.r3Standard,
                                 state.capacitorFarads};
    const CircuitValues unrounded{state.r1Ohms, state.r2Ohms, state.r3Ohms, state.capacitorFarads};
    const OperatingConditions conditions{part, state.supplyVolts, state.maxOutputVpp};
    return {circuitAsBuilt(standard, unrounded, conditions, state.frequencyHz),
            trimR1(standard, conditions, state.frequencyHz, table)};
}

}  // namespace astable
