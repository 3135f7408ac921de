#include "circuit/design_as_built.h"

#include <limits>

#include "common/decimal.h"

namespace astable {

CircuitValues standardValuesOf(const DesignState& state) {
    return {widenedDecimal(state.r1Standard), widenedDecimal(state.r2Standard),
            widenedDecimal(state.r3Standard), widenedDecimal(state.capacitorFarads)};
}

OperatingConditions conditionsOf(const DesignState& state) {
    // A part the designer does not know has no figures: every figure then reads NaN.
    constexpr double unknown = std::numeric_limits<double>::quiet_NaN();
    return conditionsOf(state, figuresOfPart(state.amplifierPart)
                                   .value_or(PartFigures{"", unknown, unknown, unknown, unknown}));
}

OperatingConditions conditionsOf(const DesignState& state, const PartFigures& part) {
    return {part, widenedDecimal(state.supplyVolts)};
}

DesignAsBuilt designAsBuilt(const DesignState& state, std::span<const double> table) {
    return designAsBuilt(state, conditionsOf(state).part, table);
}

DesignAsBuilt designAsBuilt(const DesignState& state, const PartFigures& part,
                            std::span<const double> table) {
    const CircuitValues standard = standardValuesOf(state);
    const CircuitValues unrounded{widenedDecimal(state.r1Ohms), widenedDecimal(state.r2Ohms),
                                  widenedDecimal(state.r3Ohms), standard.c1Farads};
    const OperatingConditions conditions = conditionsOf(state, part);
    const double requestedHz = widenedDecimal(state.frequencyHz);
    const CircuitAsBuilt circuit = circuitAsBuilt(standard, unrounded, conditions, requestedHz);
    return {circuit, trimR1(standard, conditions, requestedHz, table, circuit.frequencyHz)};
}

}  // namespace astable
