#include "calc/calculation.h"

namespace astable {

void computeBipolarDesign(DesignState&, Console&, const std::filesystem::path&) {}

void computeBifetDesign(DesignState&, Console&, const std::filesystem::path&) {}

}  // namespace astable
