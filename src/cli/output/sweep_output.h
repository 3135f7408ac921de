#pragma once
// The rows of `astable sweep` and `astable compare` and their three forms: a text table, CSV and
// JSON Lines, and the points of a sweep's plot. Pure functions on values.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "circuit/sweep_plot.h"
#include "design/design_pipeline.h"

namespace astable {

// `points` frequencies from `fromHz` to `toHz` spaced evenly on a log scale, the first exactly
// `fromHz` and the last exactly `toHz` (points >= 2).
std::vector<double> sweepFrequencies(double fromHz, double toHz, std::size_t points);

// One point of a sweep: the design at the frequency asked for, or why it was refused.
struct SweepRow {
    double requestedHz = 0;
    std::optional<std::string> refusedStep;  // "frequency", "output" or "supply"
    float r1Ohms = 0, r2Ohms = 0, r3Ohms = 0, c1Farads = 0;
    std::string part;
    double idealHz = 0, asBuiltHz = 0, errorPercent = 0;  // errors from the frequency asked for
    std::optional<double> simulatedHz, simulatedErrorPercent;
    std::vector<std::string> warnings;  // a refusal's message, the flag lines, a failed simulation
};

// The row of a design (with its simulation when it has one).
SweepRow sweepRowOf(double requestedHz, const DesignReport& report);
// The row of a refused point.
SweepRow refusedSweepRow(double requestedHz, const Refused& refused);

// The forms of the rows: a text table, JSON Lines or CSV.
enum class RowFormat { text, json, csv };

// The header of `format` (none for JSON) and a row, for `sweep`: the frequency asked for, R1,
// R2, R3, C1, the part, the ideal and the as-built frequency and its error, the simulated
// frequency and its error, the warnings.
// CSV is RFC 4180 with CRLF line ends: every number the shortest decimal that reads back as the
// same value, with a dot whatever the locale; an empty field for a value the row does not have;
// the warnings joined by "; ". The text table has numbers to 3 significant digits. A JSON row is
// one object on a line: the lead (frequencyHz), then either refused and message, or the
// figures the row has and its warnings.
std::string sweepHeader(RowFormat format);
std::string sweepRowText(RowFormat format, const SweepRow& row);

// The same for `compare`, whose rows lead with the part: the part, the as-built frequency and
// its error, the simulated frequency and its error, the warnings.
std::string compareHeader(RowFormat format);
std::string compareRowText(RowFormat format, const SweepRow& row);

// The rows of a comparison in their order: the designs by the size of their error, ties by the
// part's name, then those whose error is no number by name, then the refused parts by name.
bool comparedBefore(const SweepRow& a, const SweepRow& b);

// The points of a sweep's plot: its rows that are designs (a refused point has no error).
std::vector<SweepPlotPoint> sweepPlotPoints(const std::vector<SweepRow>& rows);

}  // namespace astable
