#include "display/result_screen.h"

namespace astable {

void drawSchematic(const DesignState&, Console&) {}

void showDesignSummary(DesignState&, Console&) {}

}  // namespace astable
