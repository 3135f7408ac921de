#include "circuit/design_as_built.h"

#include <limits>

namespace astable {

CircuitValues standardValuesOf(const DesignState& state) {
    return {state.r1Standard, state.r2Standard, state.r3Standard, state.capacitorFarads};
}

OperatingConditions conditionsOf(const DesignState& state) {
    // A part the designer does not know has no figures: every figure then reads NaN.
    constexpr double unknown = std::numeric_limits<double>::quiet_NaN();
    return conditionsOf(state, figuresOfPart(state.amplifierPart)
                                   .value_or(PartFigures{"", unknown, unknown, unknown, unknown}));
}

OperatingConditions conditionsOf(const DesignState& state, const PartFigures& part) {
    return {part, state.supplyVolts};
}

DesignAsBuilt designAsBuilt(const DesignState& state, std::span<const double> table) {
    return designAsBuilt(state, conditionsOf(state).part, table);
}

DesignAsBuilt designAsBuilt(const DesignState& state, const PartFigures& part,
                            std::span<const double> table) {
    const CircuitValues standard = standardValuesOf(state);
    const CircuitValues unrounded{state.r1Ohms, state.r2Ohms, state.r3Ohms, state.capacitorFarads};
    const OperatingConditions conditions = conditionsOf(state, part);
    return {circuitAsBuilt(standard, unrounded, conditions, state.frequencyHz),
            trimR1(standard, conditions, state.frequencyHz, table)};
}

}  // namespace astable
