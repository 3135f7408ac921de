#pragma once
// The parameter dialogue: frequency, output swing, supply and tolerance, each checked as typed.

#include "common/design_state.h"
#include "screen/console.h"

namespace astable {

// Clears the text screen and asks, in the dialogue panel, for the four values of the design that
// state.menuSelection names (1 bipolar, 2 bifet). Each value is stored in single precision as soon
// as it is read and then checked; a refused one is explained with a beep and a wait for Enter, and
// asked again. Also stores the chosen amplifierPart and its maxOutputVpp. Ends normally after the
// tolerance, with the colours 15 on 1; or, when a line typed into a field begins with M or m, at
// once with state.returnToMenu set, that field and the later ones unchanged.
void parameterDialogue(DesignState& state, Console& console);

}  // namespace astable
