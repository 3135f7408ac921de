#include "support/designs.h"

namespace astable::testing {

DesignState roadOfOneDesign() {
    DesignState state;
    state.menuSelection = "1";
    state.frequencyHz = 1000;
    state.amplifierPart = "NE531N";
    state.outputVpp = 10;
    state.supplyVolts = 15;
    state.tolerancePercent = 5;
    state.capacitorFarads = 1e-6f;
    state.r1Standard = 4700;
    state.r2Standard = 330000;
    state.r3Standard = 12000;
    return state;
}

}  // namespace astable::testing
