#pragma once
// The rows of many designs, as a sweep over frequencies and a comparison of parts give them: the
// figures of each design or why it was refused, their order, and the points of a sweep's plot;
// and the design built with each part of a library. Pure functions on values, but that last.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "circuit/sweep_plot.h"
#include "design/design_pipeline.h"
#include "design/part_choice.h"
#include "design/solve/solve_rank.h"

namespace astable {

// `points` frequencies from `fromHz` to `toHz` spaced evenly on a log scale, the first exactly
// `fromHz` and the last exactly `toHz` (points >= 2); each between them is the single the design
// stores for it, widened by its shortest decimal (widenedDecimal).
std::vector<double> sweepFrequencies(double fromHz, double toHz, std::size_t points);

// One point of a sweep: the design at the frequency asked for, or why it was refused.
struct SweepRow {
    double requestedHz = 0;
    std::optional<std::string> refusedStep;                  // "frequency", "output" or "supply"
    float r1Ohms = 0, r2Ohms = 0, r3Ohms = 0, c1Farads = 0;  // R1, R2 and R3 as rounded, C1
    std::string part;
    DesignAsBuilt asBuilt;  // its error is from the frequency asked for
    std::optional<Simulation> simulation;
    std::optional<double> simulatedErrorPercent;  // from the frequency asked for
    std::vector<std::string> warnings;  // a refusal's message, the flag lines, a failed simulation
    // The model's timing holds: the circuit oscillates and no input diodes conduct.
    bool timingHolds = true;
    // The merit of the part's own solved design (solve_rank.h), when the comparison solves.
    std::optional<double> solvedMerit;
};

// The row of a design (with its simulation when it has one).
SweepRow sweepRowOf(double requestedHz, const DesignReport& report);
// The row of a refused point.
SweepRow refusedSweepRow(double requestedHz, const Refused& refused);

// What a comparison ranks a design by, in percent: its solved design's merit where it has one,
// else the error of its frequency after the trim of R1. The error as built would favour a slow
// part whose own delay happens to cancel the formulas' error; after each part's own trim, what
// is left is how near its table lets it come.
double rankingError(const SweepRow& row);

// The rows of a comparison in their order: the designs whose timing holds by the size of their
// ranking error, ties by the part's name, then those whose error is no number by name; then the
// same of the designs whose timing does not hold; then the refused parts by name.
bool comparedBefore(const SweepRow& a, const SweepRow& b);

// The points of a sweep's plot: its rows that are designs (a refused point has no error).
std::vector<SweepPlotPoint> sweepPlotPoints(const std::vector<SweepRow>& rows);

// The design with one part: its row, and its report when the part took the design.
struct ComparedPart {
    SweepRow row;
    std::optional<DesignReport> report;
};

// The design of `inputs` with every part of `library` (read from `file`), in the order of
// comparedBefore; with `solve`, each design's row with the merit of the best values solve
// finds for its part on the default space (solvedMeritOf). Or the failure that ends a
// comparison: the frequency refused (for every part alike: the refusal's line with status 2),
// or a table that cannot be used.
Result<std::vector<ComparedPart>> comparedParts(const DesignInputs& inputs,
                                                const PartsLibrary& library,
                                                const std::filesystem::path& file,
                                                TableCache& tables,
                                                const std::optional<SolveSettings>& solve);

}  // namespace astable
