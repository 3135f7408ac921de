#pragma once
// Designs that several tests start from.

#include "shell/design_state.h"

namespace astable::testing {

// The bipolar design at 1000 Hz, 10 V pk-pk, 15 V and 5%, computed and rounded to the E24 table:
// 4.7 K, 330 K and 12 K with C1 = 1 uF.
DesignState roadOfOneDesign();

}  // namespace astable::testing
