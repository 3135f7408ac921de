#pragma once
// What `solve` prints: the table of its candidates, the best one's value panel and circuit
// lines, or all of it as JSON or CSV; and the best one's bill of materials.

#include <optional>
#include <string>
#include <vector>

#include "circuit/waveform.h"
#include "common/json_writer.h"
#include "design/solve/solve_plan.h"
#include "os/session_signals.h"

namespace astable {

// A candidate with, when simulated, what ngspice measured.
struct SolveRow {
    SolvedCandidate candidate;
    std::optional<double> simulatedHz;
    std::optional<double> simulatedDutyPercent = std::nullopt;
};

struct SolveResult {
    const SolvePlan* plan;
    std::string designType;  // "bipolar" or "bifet"
    SolveSettings settings;
    std::vector<SolveRow> rows;        // in rank order, at least one
    std::optional<AccuracyCost> cost;  // with --within
    Waveform simulatedWaveform;        // the best row's, where simulateRows kept it
};

// The candidates that `settings` find for `plan`, in rank order, no row simulated yet and no
// cost; or, when no values keep every constraint, why (nearestMissText of a search of the stock
// when `fromStock`) with the status of a refusal. The result points at `plan`, which outlives it.
Result<SolveResult> solvedResultOf(const SolvePlan& plan, DesignType type,
                                   const SolveSettings& settings, bool fromStock);

// The netlist of a row's values on the plan's part and supply, as `design --netlist` writes it.
NetlistInputs rowNetlist(const SolveResult& result, std::size_t row);

// Simulates every row of `result` in ngspice at once, each within `timeLimitSeconds`, into its
// simulatedHz, and with `bestWaveform` the best row's waveform into simulatedWaveform, for a
// plot; or the first failure.
Result<> simulateRows(SolveResult& result, double timeLimitSeconds, bool bestWaveform,
                      SessionSignals& signals);

// Whether the simulation of a row differs from the model by more than 2%.
bool simulationDiffers(const SolveRow& row);

// The table, a header line then a row each, a blank line, the best one's panel and its lines,
// and with --within the classes.
std::vector<std::string> solveText(const SolveResult& result);

// One JSON object: the request, the constraints and assumptions, the candidates in rank order
// (each with its "spread" as `design --spread` writes it) and with --within "within".
std::string solveJson(const SolveResult& result);

// The members of solveJson, in its order, into the object open in `json`.
void writeSolveMembers(JsonWriter& json, const SolveResult& result);

// A header row and a row per candidate (RFC 4180, a dot as the decimal point).
std::string solveCsv(const SolveResult& result);

// Why no values keep every constraint, for a search of the stock (`fromStock`) or of the table
// and series: the constraints that the nearest values break and those values with their
// frequency as built, or, when none oscillate at all, what the space lacks.
std::string nearestMissText(const SolvePlan& plan, const NearestMiss& miss, bool fromStock);

// The bill of materials of the best candidate as CSV: designator, value, tolerance, series,
// and for C1 its dielectric (C0G/NP0 up to 10 nF, film above).
std::string billOfMaterials(const SolveResult& result);

// The same for the circuit `values` with op-amp `part`: its resistors of `resistorSeries` ("E24",
// or "stock") at `resistorPercent` (R1a and R1b, R3a and R3b where it has them), C1 at
// `capacitorPercent`, and the steering diodes `diode` where it has them.
std::string billOfMaterials(const CircuitValues& values, double resistorPercent,
                            const std::string& resistorSeries, double capacitorPercent,
                            const std::string& part, Diode diode = Diode::smallSignal1N4148);

// The standard series of a resistor tolerance: E96 for 1%, E24 for 5%, E12 otherwise.
std::string resistorSeriesOf(double resistorPercent);

}  // namespace astable
