#pragma once
// What `design` prints of a design: the value panel and the lines after it as text, or the whole
// design as JSON.

#include <string>
#include <vector>

#include "circuit/netlist.h"
#include "common/failure.h"
#include "common/json_writer.h"
#include "design/design_report.h"

namespace astable {

// The panel's eight lines (UTF-8, before the summary's rescaling), the flag lines, the circuit's
// lines, the chosen part's warnings, when simulated the simulation's line, and with a spread its
// line (and, when simulated, the line of its simulated corners).
std::vector<std::string> designText(const DesignReport& report);

// The design's warnings: the flag lines, the line that says the output's swing is not the one
// asked for where it differs by more than 10%, then the chosen part's.
std::vector<std::string> designWarnings(const DesignReport& report);

// The member "circuit", into the JSON object `json` has open: the circuit as built (its beta,
// saturation, ideal and as-built frequency, error, duty, swing, edge delay and the frequency of
// the resistances before rounding), then "trim", the R1 of the table that comes nearest.
void writeCircuitMember(JsonWriter& json, const DesignAsBuilt& asBuilt);

// The member "trim" of `trim`, into the open object: the R1 that comes nearest, its frequency,
// error and whether it lies at the table's end, and the table values below and above.
void writeTrimMember(JsonWriter& json, const R1Trim& trim);

// The member "simulation": what the engine measured, with its difference from the model's
// frequency `modelHz`, and the engine's name.
void writeSimulationMember(JsonWriter& json, const Simulation& simulation, double modelHz);

// The design's members, into the JSON object `json` has open: every field of DesignState in its
// order, supplyMinVolts, supplyMaxVolts, table, panel, warnings (the chosen part's after the
// flag lines), then "circuit", when simulated "simulation", with a spread "spread", and with
// --part "part": its name, the library file and where the limits and the figures came from.
// Reals the program keeps in single precision are written as singles.
void writeDesignMembers(JsonWriter& json, const DesignReport& report);

// The member "spread" of `spread`, as `design --spread` writes it, into the open object.
void writeSpread(JsonWriter& json, const SpreadReport& spread);

// The design as one JSON object of writeDesignMembers and then its "format", a member a line,
// ending with a line end.
std::string designJson(const DesignReport& report);

// The JSON object of a value the design refuses: {"refused": STEP, "message": ..., "format"}, as
// `design --json` and the page's API write it.
std::string refusalJson(const std::string& step, const std::string& message);

// Writes the SPICE netlist of `netlist` to `path` as writeFileOrKeep does ("-" kept for standard
// output in `standardOutput`), or fails saying why.
Result<> writeNetlist(const std::string& path, const NetlistInputs& netlist,
                      std::string& standardOutput);

}  // namespace astable
