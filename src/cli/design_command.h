#pragma once
// `astable design`: one design from the command line, checked, computed and rounded by the same
// functions as the interactive program, and printed as the result screen's value panel or as JSON.

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "circuit/part_figures.h"
#include "common/design_state.h"
#include "screen/screen.h"

namespace astable {

// Runs `astable design` on the arguments after "design":
//   bipolar|bifet --frequency HZ --output VPP --supply VOLTS [--tolerance PCT] [--json]
//   [--png FILE] [--tables DIR]
// Each value is toNumber of its text stored in single precision; a missing --tolerance is 0 (the
// 1% table). The dialogue's checks run in its order: frequency, output, supply. Writes to `out`
// the eight panel lines (UTF-8) and then the flag lines, or with --json the whole design; with
// --png FILE it also writes the result screen as a picture. Returns the exit status:
//   0  done;
//   2  a value refused: the message on one line on `err`, or with --json
//      {"refused": "frequency"|"output"|"supply", "message": ...} on `out`;
//   1  bad or missing arguments, an unusable table or a picture that cannot be written: one line
//      on `err`, starting "astable: ".
int runDesignCommand(const std::vector<std::string>& arguments, std::ostream& out,
                     std::ostream& err);

// The result screen of a computed and rounded design around `part` as it stands at the summary's
// final prompt: the real drawSchematic and showDesignSummary on a console of its own (on a copy
// of `state`).
Screen resultScreenOf(const DesignState& state, const std::filesystem::path& tablesDir,
                      const PartFigures& part);

// A real as the JSON of `design --json`: the shortest decimal that reads back to the same single-
// precision value (std::to_chars), such as 4750.0005 or 1e-06; the infinities as the strings
// "inf" and "-inf", and NaN as the string "nan".
std::string jsonReal(float x);
// The same for a double: the shortest decimal that reads back to the same double.
std::string jsonDouble(double x);

}  // namespace astable
