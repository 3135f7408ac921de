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

DesignState rangeEndsDesign() {
    DesignState state;
    state.menuSelection = "2";
    state.frequencyHz = 36000000;
    state.amplifierPart = "OP-42FZ";
    state.outputVpp = 0.5f;
    state.supplyVolts = 5;
    state.capacitorFarads = 5e-12f;
    state.r1Standard = 22100000;
    state.r2Standard = 999;
    state.r3Standard = 998;
    return state;
}

}  // namespace astable::testing
