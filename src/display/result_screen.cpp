#include "display/result_screen.h"

namespace astable {

void showDesignSummary(DesignState&, Console&) {}

}  // namespace astable
