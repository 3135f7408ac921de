#pragma once
// Numbers and file names as the netlists, result files and plot scripts hold them: plain
// decimals independent of the locale, and names that need no quoting.

#include <optional>
#include <string>
#include <string_view>

#include "common/failure.h"

namespace astable {

// Writes `value` for a reader, to `digits` significant digits ("138.5", "0.00722", "1.385e+04").
std::string roundedDecimal(double value, int digits);

// Reads a whole token as a finite decimal; none for an empty, partial, "nan" or "inf" token.
std::optional<double> parseDecimal(std::string_view token);

// Reads a number the user gave as parseDecimal does, and refuses also one so near zero that a
// double holds it only in part (a subnormal, under 2.2e-308): its reciprocal, and the figures
// worked out from it, would leave the doubles' range.
std::optional<double> parseGivenDecimal(std::string_view token);

// Fails with "not a plain file name: \"NAME\"" unless `name` is a plain file name (letters,
// digits, '.', '_', '-'), one that a netlist or a gnuplot script can hold unquoted or in single
// quotes.
Result<> checkPlainFileName(std::string_view name);

}  // namespace astable
