#include "entry/dialogue.h"

namespace astable {

void parameterDialogue(DesignState&, Console&) {}

}  // namespace astable
