#pragma once
// The three forms of the rows of `astable sweep` and `astable compare`: a text table, CSV and
// JSON Lines. Pure functions on values.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "design/design_rows.h"

namespace astable {

// The forms of the rows: a text table, JSON Lines or CSV.
enum class RowFormat { text, json, csv };

// The header of `format` (none for JSON) and a row, for `sweep`: the frequency asked for, R1,
// R2, R3, C1, the part, the ideal and the as-built frequency and its error, the simulated
// frequency and its error, the warnings.
// CSV is RFC 4180 with CRLF line ends: every number the shortest decimal that reads back as the
// same value, with a dot whatever the locale; an empty field for a value the row does not have;
// the warnings as sentences, one after another. The text table has numbers to 3 significant digits.
// A JSON row is one object on a line: the lead (frequencyHz), then either refused and message, or
// the figures the row has and its warnings, then the same under the names of `design --json`
// (amplifierPart, capacitorFarads, r1Standard, r2Standard, r3Standard, circuit, simulation);
// last its format. The row's own names of what the design names otherwise (r1Ohms, r2Ohms,
// r3Ohms, c1Farads, part, asBuiltFrequencyHz, simulatedFrequencyHz) are deprecated.
std::string sweepHeader(RowFormat format);
std::string sweepRowText(RowFormat format, const SweepRow& row);

// The same for `compare`, whose rows lead with the part: the part, the as-built frequency and
// its error, the error after the trim of R1, when `solved` the merit of the part's solved
// design, the simulated frequency and its error, the warnings. A refused part's JSON row names
// it again as "amplifierPart".
std::string compareHeader(RowFormat format, bool solved);
std::string compareRowText(RowFormat format, const SweepRow& row, bool solved);

}  // namespace astable
