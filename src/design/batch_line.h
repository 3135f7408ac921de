#pragma once
// A line of `astable batch`: one design as a JSON object in, one JSON object out.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "design/design_pipeline.h"
#include "design/part_choice.h"

namespace astable {

// A design a batch line asks for, or with `solve` the values that hit its frequency. The
// capacitor's tolerance is carried for the spread of a design or the solve, unchecked.
struct BatchDesign {
    DesignInputs inputs;  // a solve's output is empty: it takes none
    std::optional<std::string> capacitorTolerance;
    bool solve = false;
};

// The design of a line {"design": "bipolar"|"bifet", "frequency": ..., "output": ...,
// "supply": ..., "tolerance": ... (optional), "capacitorTolerance": ... (optional), "solve":
// true or false (optional; a solve needs no "output")}, each value but solve's a JSON number or
// a string. A string is the typed text; a number is the shortest decimal of the
// double it denotes (1e3 is "1000"), so that both read as `design` reads the same text.
// Otherwise what is wrong, naming the member: "not JSON: ..." (a NUL byte too), "\"supply\" is
// given twice", "not an object", "missing \"supply\"", "unknown member \"x\"", "\"output\" must
// be a number or a string".
Result<BatchDesign> parseBatchLine(std::string_view line);

// The output line of a design: {"line": N, then the members of designJson, and with a
// simulation that could not be made "simulationError": why} on one line. Each output line ends
// with its "format" (jsonFormat).
std::string batchDesignLine(long line, const DesignReport& report,
                            const std::optional<std::string>& simulationError);

// The output line of a solve line: {"line": N, then the members of `solve --json` on the
// default space (solve_output.h), `library` giving the part's common-mode range}; a refused
// value's line; or an error line saying why no values fit. A table that cannot be used is
// the fault that ends the batch.
struct BatchSolved {
    std::string text;
    bool solved;  // not a refusal or a line of why no values fit
};
std::variant<BatchSolved, TableFault> batchSolveLine(long line, const BatchDesign& design,
                                                     double capacitorTolerancePercent,
                                                     const std::optional<ChosenPart>& part,
                                                     const PartsLibrary* library,
                                                     TableCache& tables);

// The output line of a refused value: {"line": N, "refused": STEP, "message": ...}.
std::string batchRefusedLine(long line, const Refused& refused);

// The output line of a line that is not a design: {"line": N, "error": ...}.
std::string batchErrorLine(long line, const std::string& error);

}  // namespace astable
