#include "design/solve/solve_plan.h"

#include <algorithm>
#include <cmath>

#include "circuit/design_as_built.h"
#include "common/decimal.h"

namespace astable {
namespace {

// The checks need an output; the circuit swings to its rails whatever is asked, so the least
// the dialogue takes stands for it, and the panel then shows the swing the circuit gives.
constexpr const char* checkedOutput = "1";

std::optional<double> commonModeMaxOf(const LibraryPart* part, double supplyVolts) {
    if (!part || !part->commonMode) return std::nullopt;
    return supplyVolts - std::max(part->commonMode->aboveNegativeVolts.value,
                                  part->commonMode->belowPositiveVolts.value);
}

}  // namespace

std::variant<SolvePlan, Refused, TableFault> solvePlanOf(const SolveInputs& inputs,
                                                         const std::optional<ChosenPart>& part,
                                                         const PartsLibrary* library,
                                                         TableCache& tables) {
    SolvePlan plan{};
    plan.base.chosenPart = part;
    const DesignInputs design{inputs.type, inputs.frequency, checkedOutput, inputs.supply,
                              inputs.tolerance};
    if (std::optional<Refused> refused = enterValues(design, plan.base)) return *refused;
    const auto& table = tables.tableFor(plan.base.state.tolerancePercent);
    if (const auto* fault = std::get_if<TableFault>(&table)) return *fault;
    plan.table = std::get<std::vector<double>>(table);

    DesignState& state = plan.base.state;
    SolveProblem& problem = plan.problem;
    problem.requestedHz = widenedDecimal(state.frequencyHz);
    problem.conditions = conditionsOf(state, figuresOfDesign(plan.base));
    const Rails rails = outputRails(problem.conditions);
    state.outputVpp = static_cast<float>(rails.highVolts - rails.lowVolts);
    problem.tolerances = {static_cast<double>(tableForTolerance(state.tolerancePercent).percent),
                          inputs.capacitorTolerancePercent};
    // The low ends are the datasheet's minimums where the part has them.
    const PartFigures& figures = problem.conditions.part;
    auto given = [](double least) {
        return std::isnan(least) ? std::nullopt : std::optional<double>(least);
    };
    problem.opamp =
        opampSpreadOf(figures, given(figures.gainBandwidthMinHz),
                      given(figures.slewRateMinVoltsPerSecond), inputs.opampSpreadPercent);
    if (inputs.resistorRange) {
        problem.limits.resistorMinOhms = inputs.resistorRange->first;
        problem.limits.resistorMaxOhms = inputs.resistorRange->second;
    }
    const LibraryPart* libraryPart = library ? findPart(*library, state.amplifierPart) : nullptr;
    problem.commonModeMaxVolts = commonModeMaxOf(libraryPart, widenedDecimal(state.supplyVolts));
    const std::vector<double> capacitors = inputs.capacitorFarads
                                               ? std::vector<double>{*inputs.capacitorFarads}
                                               : capacitorSeries(inputs.capacitorSeries);
    problem.space = stockSpace(inputs.stock.value_or(Stock{}), plan.table, capacitors);
    return plan;
}

SolveInputs solveInputsOf(const DesignInputs& inputs) {
    SolveInputs solve;
    solve.type = inputs.type;
    solve.frequency = inputs.frequency;
    solve.supply = inputs.supply;
    if (inputs.tolerance) solve.tolerance = *inputs.tolerance;
    return solve;
}

double solvedMeritOf(const DesignInputs& inputs, const ChosenPart& part,
                     const PartsLibrary& library, TableCache& tables,
                     const SolveSettings& settings) {
    const auto planned = solvePlanOf(solveInputsOf(inputs), part, &library, tables);
    const auto* plan = std::get_if<SolvePlan>(&planned);
    if (!plan) return NAN;
    const std::vector<SolvedCandidate> best = solve(plan->problem, settings);
    return best.empty() ? NAN : best.front().merit;
}

DesignReport reportOf(const SolvePlan& plan, const CircuitValues& candidate) {
    DesignReport report = plan.base;
    DesignState& state = report.state;
    state.r1Ohms = state.r1Standard = static_cast<float>(candidate.r1Ohms);
    state.r2Ohms = state.r2Standard = static_cast<float>(candidate.r2Ohms);
    state.r3Ohms = state.r3Standard = static_cast<float>(candidate.r3Ohms);
    state.capacitorFarads = static_cast<float>(candidate.c1Farads);
    report.asBuilt = designAsBuilt(state, figuresOfDesign(report), plan.table);
    return report;
}

}  // namespace astable
