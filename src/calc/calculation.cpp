#include "calc/calculation.h"

#include <utility>

#include "calc/formulas.h"

namespace astable {

std::variant<std::vector<double>, TableFault> tableFor(float tolerancePercent,
                                                       const std::filesystem::path& tablesDir) {
    const StandardTable table = tableForTolerance(tolerancePercent);
    const std::filesystem::path path = tablesDir / table.fileName;
    auto values = readStandardTable(path);
    if (const Failure* failure = failureOf(values))
        return TableFault{table, path, failure->message};
    return std::get<std::vector<double>>(std::move(values));
}

void computeAndRound(DesignType design, DesignState& state, std::span<const double> table) {
    Components c = design == DesignType::bipolar
                       ? bipolarComponents(state.frequencyHz, state.outputVpp, state.supplyVolts)
                       : bifetComponents(state.frequencyHz, state.outputVpp);
    state.capacitorFarads = c.capacitorFarads;
    state.r1Ohms = c.r1Ohms;
    state.r2Ohms = c.r2Ohms;
    state.r3Ohms = c.r3Ohms;
    roundToStandardValues(state, table);
}

}  // namespace astable
