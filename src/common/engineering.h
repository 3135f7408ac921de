#pragma once
// Numbers as engineers write them: "4.7k", "4k7", "150n", "1kHz", "10 %" without the space. An SI
// prefix (p n u µ m k K M G) scales the number, a unit named by the reader may follow it, and
// nothing else may: a text that is not wholly understood is refused, never read in part.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/failure.h"

namespace astable {

// The unit a reader allows after a number (none: only the number and its prefix).
enum class Unit { none, hertz, volt, farad, ohm, percent };

// The value of `text` ("4.7k", "4k7", "10nF", "1kHz", "4.7kΩ", "5%"), or a Failure (status 1)
// that quotes what was not understood. A finite number only; the sign is the reader's to judge.
Result<double> readEngineering(std::string_view text, Unit unit = Unit::none);

// `value` in engineering form, rounded to `significantDigits`, with the prefix that leaves from 1
// to below 1000 before it and no trailing zeros: "4.7k", "330k", "150n", "1u", "10n", "0". It
// reads back by readEngineering to the value at that precision.
std::string engineeringText(double value, int significantDigits = 3);

// The whole number of plain digits that `text` is, from `smallest` to `largest`; or the Failure
// (status 1) "NAME needs a whole number from SMALLEST to LARGEST, not "TEXT"".
Result<std::uint64_t> wholeNumberOf(const std::string& name, std::string_view text,
                                    std::uint64_t smallest, std::uint64_t largest);

// The number of percent that `text` is ("25", "25%"), from `smallest` to `largest`; or the
// Failure (status 1) "NAME needs a number of percent from SMALLEST to LARGEST, not "TEXT"".
Result<double> percentWithin(const std::string& name, std::string_view text, double smallest,
                             double largest);

// The range "MIN..MAX" of `unit` ("10k..470k"), 0 < MIN <= MAX; none when `text` is not one.
std::optional<std::pair<double, double>> engineeringRange(std::string_view text, Unit unit);

// `value` in engineering form with every digit of its shortest decimal (shortestDecimal), no
// more and no fewer: "4.7k", "1u", "1.367", "4.7500005k".
std::string exactEngineeringText(double value);

}  // namespace astable
