/*
 * Turns the texts and options of a solve request into the problem that the search works on, and
 * turns the values it finds back into reports, trims and netlists. A request is filled by
 * takeSolveTexts, or by solveInputsOf for a design; solvePlanOf then checks it through the
 * design's own entry and builds the plan. The functions after that read the plan without changing
 * it, so one plan serves many candidates. A single supply is halved for the check and doubled
 * again before the conditions are taken from it.
 */
#include "design/solve/solve_plan.h"

#include <algorithm>
#include <cmath>

#include "circuit/design_as_built.h"
#include "circuit/text_values.h"
#include "common/decimal.h"
#include "common/utf8_text.h"

namespace astable {
namespace {

// The checks need an output; the circuit swings to its rails whatever is asked, so the least
// the dialogue takes stands for it, and the panel then shows the swing the circuit gives.
constexpr const char* checkedOutput = "1";

// The largest beta x Vsat whose thresholds stay inside the inputs' range: about 0 within each
// rail's margin of a dual supply, about the middle of the swing within 0 V and the top of one.
std::optional<double> commonModeMaxOf(const LibraryPart* part, const OperatingConditions& c) {
    // No limit is given for a part outside the library or without common-mode figures. On a dual
    // supply of 15 V with margins of 3 V and 2 V the wider margin counts and the result is 12 V.
    // On a single 12 V supply with rails at 1 V and 11 V the middle is 6 V; margins of 1 V above 0
    // V and 2 V below the supply leave min(12 - 2 - 6, 6 - 1) = 4 V.
    if (!part || !part->commonMode) return std::nullopt;
    const double above = part->commonMode->aboveNegativeVolts.value;
    const double below = part->commonMode->belowPositiveVolts.value;
    if (!c.singleSupply) return c.supplyVolts - std::max(above, below);
    const Rails rails = outputRails(c);
    const double middle = (rails.highVolts + rails.lowVolts) / 2;
    return std::min(c.supplyVolts - below - middle, middle - above);
}

// A single supply is checked as the dual one of half its size, and refused in its own terms.
std::string checkedSupply(const SolveInputs& inputs) {
    // "12" on a single supply becomes "6"; a text that is no number goes on as it stands, for
    // enterValues to judge.
    const std::optional<double> total = parseGivenDecimal(inputs.supply);
    return inputs.singleSupply && total ? shortestDecimal(*total / 2) : inputs.supply;
}

}  // namespace

std::optional<double> dutyPercentOf(std::string_view text) {
    const std::optional<double> duty = parseGivenDecimal(text);
    // The range is tested in the positive and then negated, so that a NaN is turned away too; 5
    // and 95 themselves pass.
    if (!duty || !(*duty >= 5 && *duty <= 95)) return std::nullopt;
    return duty;
}

// Stops at the first problem, by which time `inputs` may already hold the type, frequency, supply
// and tolerance; use it only after a success.
Result<> takeSolveTexts(const SolveInputTexts& texts, SolveInputs& inputs) {
    const DesignInputTexts& design = texts.design;
    if (!design.type) return Failure{"solve needs bipolar or bifet"};
    if (!design.frequency) return Failure{"solve needs --frequency HZ"};
    if (!design.supply) return Failure{"solve needs --supply VOLTS"};
    inputs.type = *design.type == "bipolar" ? DesignType::bipolar : DesignType::bifet;
    inputs.frequency = *design.frequency;
    inputs.supply = *design.supply;
    // Without a tolerance the default of SolveInputs stays.
    if (design.tolerance) inputs.tolerance = *design.tolerance;
    if (texts.diode) {
        const std::optional<Diode> diode = diodeNamed(*texts.diode);
        if (!diode) {
            return Failure{"--diode needs 1N4148 or BAT54, not \"" + escapeControls(*texts.diode) +
                           "\""};
        }
        // Reads the duty already in `inputs`, which is why --duty has to be taken before this
        // call.
        if (!inputs.dutyPercent) {
            return Failure{"--diode steers the --duty circuit: give --duty PCT"};
        }
        inputs.diode = *diode;
    }
    if (inputs.capacitorFarads && texts.capSeries) {
        return Failure{"--cap and --cap-series cannot be used together"};
    }
    if (texts.capSeries) {
        if (*texts.capSeries != "E6" && *texts.capSeries != "E12" && *texts.capSeries != "E24") {
            return Failure{"--cap-series needs E6, E12 or E24, not \"" +
                           escapeControls(*texts.capSeries) + "\""};
        }
        // The comparison above leaves only an E and a number, so stoi cannot throw: "E12" gives
        // 12.
        inputs.capacitorSeries = std::stoi(texts.capSeries->substr(1));
    }
    return {};
}

std::variant<SolvePlan, Refused, TableFault> solvePlanOf(const SolveInputs& inputs,
                                                         const std::optional<ChosenPart>& part,
                                                         const PartsLibrary* library,
                                                         TableCache& tables) {
    SolvePlan plan{};
    plan.base.chosenPart = part;
    const DesignInputs design{inputs.type, inputs.frequency, checkedOutput, checkedSupply(inputs),
                              inputs.tolerance};
    if (std::optional<Refused> refused = enterValues(design, plan.base)) {
        if (inputs.singleSupply && refused->refusal.number) *refused->refusal.number *= 2;
        return *refused;
    }
    // Looked up only after enterValues has put the tolerance into the state. The plan gets its own
    // copy of the table and does not lean on the cache afterwards.
    const auto& table = tables.tableFor(plan.base.state.tolerancePercent);
    if (const auto* fault = std::get_if<TableFault>(&table)) return *fault;
    plan.table = std::get<std::vector<double>>(table);

    DesignState& state = plan.base.state;
    SolveProblem& problem = plan.problem;
    problem.requestedHz = widenedDecimal(state.frequencyHz);
    // The state holds half of a single supply after the check; 6 V goes back to 12 V here, before
    // conditionsOf and commonModeMaxOf work with the whole supply.
    if (inputs.singleSupply) state.supplyVolts *= 2;
    problem.conditions = conditionsOf(state, figuresOfDesign(plan.base));
    problem.conditions.singleSupply = inputs.singleSupply;
    problem.conditions.diode = inputs.diode;
    problem.dutyPercent = inputs.dutyPercent;
    // The conditions must have their supply kind and diode by now, as the rails are worked out
    // from them. The swing then replaces the placeholder output that was entered for the check.
    const Rails rails = outputRails(problem.conditions);
    state.outputVpp = static_cast<float>(rails.highVolts - rails.lowVolts);
    problem.tolerances = {static_cast<double>(tableForTolerance(state.tolerancePercent).percent),
                          inputs.capacitorTolerancePercent};
    // The low ends are the datasheet's minimums where the part has them.
    const PartFigures& figures = problem.conditions.part;
    // A missing minimum is NaN in the figures; it is passed on as an empty optional so that it
    // never enters the arithmetic as a number.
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
    problem.commonModeMaxVolts = commonModeMaxOf(libraryPart, problem.conditions);
    // A given C1 becomes a series of one value, so the search varies only the resistors around it.
    const std::vector<double> capacitors = inputs.capacitorFarads
                                               ? std::vector<double>{*inputs.capacitorFarads}
                                               : capacitorSeries(inputs.capacitorSeries);
    problem.space = stockSpace(inputs.stock.value_or(Stock{}), plan.table, capacitors);
    return plan;
}

// What is not copied keeps the defaults of SolveInputs: a dual supply, 10% capacitors from E6, no
// stock and no duty.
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
    // The front is first in rank, not always lowest in merit: rankCandidates may put a simpler
    // circuit up to 0.001 ahead of it. A refusal, a table fault and an empty result all give NaN,
    // which compares false with every number.
    return best.empty() ? NAN : best.front().merit;
}

DesignReport reportOf(const SolvePlan& plan, const CircuitValues& candidate) {
    DesignReport report = plan.base;
    DesignState& state = report.state;
    // The candidate's values are already standard ones, so the exact and the standard field get
    // the same number. They must be set before designAsBuilt reads the state.
    state.r1Ohms = state.r1Standard = static_cast<float>(candidate.r1Ohms);
    state.r2Ohms = state.r2Standard = static_cast<float>(candidate.r2Ohms);
    state.r3Ohms = state.r3Standard = static_cast<float>(candidate.r3Ohms);
    state.capacitorFarads = static_cast<float>(candidate.c1Farads);
    report.asBuilt = designAsBuilt(state, figuresOfDesign(report), plan.table);
    return report;
}

CandidateTrim trimOf(const SolvePlan& plan, const CircuitValues& candidate) {
    const SolveProblem& p = plan.problem;
    // The caller learns from the variant's alternative which circuit was trimmed.
    if (steered(candidate)) {
        return trimSteered(candidate, p.conditions, p.requestedHz, requestedDutyPercent(p),
                           plan.table);
    }
    return trimR1(candidate, p.conditions, p.requestedHz, plan.table);
}

NetlistInputs netlistOfCandidate(DesignType type, const SolvePlan& plan,
                                 const CircuitValues& candidate) {
    NetlistInputs netlist = netlistOf(type, reportOf(plan, candidate), false);
    // The part's name refers to the chosen part of the report, gone with it: the plan's lives on.
    netlist.part = figuresOfDesign(plan.base);
    // The report carries only R1, R2, R3 and C1, as floats; the candidate itself is handed over
    // here because it also has the split resistors.
    setTimingParts(netlist, candidate);
    const OperatingConditions& c = plan.problem.conditions;
    netlist.singleSupply = c.singleSupply;
    netlist.diode = c.diode;
    const Rails rails = outputRails(c);
    netlist.vsatHighVolts = rails.highVolts;
    netlist.vsatLowVolts = rails.lowVolts;
    const CircuitAsBuilt built = circuitAsBuilt(candidate, candidate, c, plan.problem.requestedHz);
    // When the model as built gives no finite frequency, the ideal one stands in, so the period is
    // not NaN: 1000 Hz gives 1 ms.
    netlist.predictedPeriodSeconds =
        1 / (std::isfinite(built.frequencyHz) ? built.frequencyHz : built.idealFrequencyHz);
    return netlist;
}

}  // namespace astable
