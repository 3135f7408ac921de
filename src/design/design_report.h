#pragma once
// The record of one design: what is computed, rounded, built, simulated and spread of it.

#include <optional>
#include <string>
#include <vector>

#include "circuit/design_as_built.h"
#include "common/design_state.h"
#include "design/design_spread.h"
#include "design/engines.h"
#include "design/part_choice.h"
#include "entry/checks.h"

namespace astable {

// A computed and rounded design with all that is known of it.
struct DesignReport {
    DesignState state;
    SupplyRange range;
    DesignAsBuilt asBuilt;
    std::optional<Simulation> simulation;
    std::optional<SpreadReport> spread;
    std::optional<ChosenPart> chosenPart;     // with --part
    std::vector<std::string> partWarnings;    // what the chosen part does to the circuit
    std::optional<std::string> speedWarning;  // an op-amp too slow for the frequency
};

}  // namespace astable
