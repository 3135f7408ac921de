#pragma once
// What `design` prints of a design: the value panel and the lines after it as text, or the whole
// design as JSON.

#include <string>
#include <vector>

#include "design/design_report.h"

namespace astable {

// The panel's eight lines (UTF-8, before the summary's rescaling), the flag lines, the circuit's
// lines, the chosen part's warnings, when simulated the simulation's line, and with a spread its
// line (and, when simulated, the line of its simulated corners).
std::vector<std::string> designText(const DesignReport& report);

// The design's warnings: the flag lines, then the chosen part's.
std::vector<std::string> designWarnings(const DesignReport& report);

// The design as one JSON object, a member a line: every field of DesignState in its order,
// supplyMinVolts, supplyMaxVolts, table, panel, warnings (the chosen part's after the flag
// lines), then "circuit", when simulated "simulation", with a spread "spread", and with --part
// "part": its name, the library file and where the limits and the figures came from. Ends with a
// line end.
std::string designJson(const DesignReport& report);

// A real as the JSON of `design --json`: the shortest decimal that reads back to the same single-
// precision value (std::to_chars), such as 4750.0005 or 1e-06; the infinities as the strings
// "inf" and "-inf", and NaN as the string "nan".
std::string jsonReal(float x);
// The same for a double: the shortest decimal that reads back to the same double.
std::string jsonDouble(double x);

// A text as a JSON string.
std::string jsonText(const std::string& text);

}  // namespace astable
