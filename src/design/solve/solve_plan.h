#pragma once
// A `solve` request from its checked values to the problem of the search, and a solved
// candidate back to a design report, so that its value panel, circuit lines, netlist and
// simulation are the design's own.

#include <optional>
#include <string>
#include <variant>

#include "circuit/diodes.h"
#include "design/design_pipeline.h"
#include "design/design_report.h"
#include "design/solve/solve_rank.h"

namespace astable {

struct SolveInputs {
    DesignType type = DesignType::bipolar;
    std::string frequency;
    std::string supply;
    std::string tolerance = "5";  // the E24 table unless given: the values most people stock
    double capacitorTolerancePercent = 10;
    std::optional<double> capacitorFarads;  // the one C1 of --cap
    int capacitorSeries = 6;                // E6, E12 or E24
    std::optional<std::pair<double, double>> resistorRange;
    std::optional<Stock> stock;
    double opampSpreadPercent = 30;
    bool singleSupply = false;          // the op-amp from 0 V to the supply
    std::optional<double> dutyPercent;  // the steering diodes' circuit; 50% without them
    Diode diode = Diode::smallSignal1N4148;
};

// The solve of the design `inputs` asks for (its output aside) on the default space.
SolveInputs solveInputsOf(const DesignInputs& inputs);

struct SolvePlan {
    DesignReport base;  // the part, supply and tolerance as entered; no values yet
    std::vector<double> table;
    SolveProblem problem;  // its conditions' diode steers C1 where the problem has a duty
};

// The duty of `text`, a number of percent from 5 to 95; none otherwise.
std::optional<double> dutyPercentOf(std::string_view text);

// The texts of solve's options that are read once all are given.
struct SolveInputTexts {
    DesignInputTexts design;
    std::optional<std::string> capSeries;  // E6, E12 or E24
    std::optional<std::string> diode;      // 1N4148 or BAT54, for a duty only
};

// Gives `inputs` (their --cap and --duty already taken) the design of `texts`, C1's series and
// the steering diode; or what is missing or wrong, naming solve's option: "solve needs
// --frequency HZ", "--cap and --cap-series cannot be used together", "--diode steers the --duty
// circuit: give --duty PCT".
Result<> takeSolveTexts(const SolveInputTexts& texts, SolveInputs& inputs);

// The plan of `inputs` with `part` (or the design's own choice), its figures' limits from
// `library` where it holds the part; the dialogue's refusal, or the table's fault.
std::variant<SolvePlan, Refused, TableFault> solvePlanOf(const SolveInputs& inputs,
                                                         const std::optional<ChosenPart>& part,
                                                         const PartsLibrary* library,
                                                         TableCache& tables);

// The merit of the best values solve finds for the design `inputs` with `part`, on the
// default space (solve_rank.h): NaN when the part refuses it or no values fit.
double solvedMeritOf(const DesignInputs& inputs, const ChosenPart& part,
                     const PartsLibrary& library, TableCache& tables,
                     const SolveSettings& settings);

// The design of `candidate` on the plan's part and supply: its values standard and as built.
DesignReport reportOf(const SolvePlan& plan, const CircuitValues& candidate);

// The trim of `candidate` in the plan's table, as design trims a design: R1 alone, or where C1
// charges through the diodes R1a and R1b together (trimSteered), for the duty asked for.
using CandidateTrim = std::variant<R1Trim, SteeredTrim>;
CandidateTrim trimOf(const SolvePlan& plan, const CircuitValues& candidate);

// The netlist of `candidate` as the plan builds it: on one supply, with the diodes, where the
// plan has them.
NetlistInputs netlistOfCandidate(DesignType type, const SolvePlan& plan,
                                 const CircuitValues& candidate);

}  // namespace astable
