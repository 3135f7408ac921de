#pragma once
// What `design` prints of a design: the value panel and the lines after it as text, or the whole
// design as JSON.

#include <optional>
#include <string>
#include <vector>

#include "calc/standard_values.h"
#include "circuit/design_as_built.h"
#include "cli/design_spread.h"
#include "cli/engines.h"
#include "common/design_state.h"
#include "entry/checks.h"

namespace astable {

// A computed and rounded design with all that is known of it.
struct DesignReport {
    DesignState state;
    SupplyRange range;
    DesignAsBuilt asBuilt;
    std::optional<Simulation> simulation;
    std::optional<SpreadReport> spread;
};

// The panel's eight lines (UTF-8, before the summary's rescaling), the flag lines, the circuit's
// lines, when simulated the simulation's line, and with a spread its line (and, when simulated,
// the line of its simulated corners).
std::vector<std::string> designText(const DesignReport& report);

// The design as one JSON object, a member a line: every field of DesignState in its order,
// supplyMinVolts, supplyMaxVolts, table, panel, warnings, then "circuit", when simulated
// "simulation", and with a spread "spread". Ends with a line end.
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
