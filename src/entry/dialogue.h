#pragma once
// The parameter dialogue: frequency, output swing, supply and tolerance, each checked as typed.

#include "screen/console.h"
#include "shell/design_state.h"

namespace astable {

// Asks for the four values of a design on one text screen and stores them in `state`; sets
// state.returnToMenu when the user answers M at a field.
void parameterDialogue(DesignState& state, Console& console);

}  // namespace astable
