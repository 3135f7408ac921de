#pragma once
// A line of `astable batch`: one design as a JSON object in, one JSON object out.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "design/design_pipeline.h"
#include "design/design_spread.h"
#include "design/part_choice.h"
#include "design/solve/solve_plan.h"

namespace astable {

// A batch line's "id": a string, or a number as the double it denotes.
using BatchLineId = std::variant<std::string, double>;

// What an output line starts with: the input line's "id" when it has one, and its number.
struct BatchLineKey {
    long number;
    std::optional<BatchLineId> id;
};

// A design a batch line asks for, or with `solve` the values that hit its frequency. The
// capacitor's tolerance is carried for the spread of a design or the solve, unchecked.
struct BatchDesign {
    DesignInputs inputs;  // a solve's output is empty: it takes none
    std::optional<std::string> capacitorTolerance;
    std::optional<BatchLineId> id;
    bool solve = false;  // as it is given; a line with singleSupply or a duty is solved too
    bool singleSupply = false;
    std::optional<std::string> duty;
};

// The design of a line {"design": "bipolar"|"bifet", "frequency": ..., "output": ...,
// "supply": ..., "tolerance": ... (optional), "capacitorTolerance": ... (optional), "solve":
// true or false (optional; a solve needs no "output"), "singleSupply": true or false and "duty":
// ... (optional; either makes the line a solve), "id": ... (optional)}, each value but solve's,
// singleSupply's and id's a JSON number or a string; the id is the caller's and kept as it is. A
// number is the shortest decimal of the double it denotes (1e3 is "1000"); a string is an
// engineering number with the member's unit ("1kHz", "15V", "5%"), made the same decimal; so that
// both read as `design` reads the same text. The tolerance is 1, 5 or 10. Otherwise what is wrong,
// naming the member: "not JSON: ..." (a NUL byte too), "\"supply\" is given twice", "not an
// object", "missing \"supply\"", "unknown member \"x\"", "\"output\" must be a number or a string".
Result<BatchDesign> parseBatchLine(std::string_view line);

// The "id" of `line` when it is a JSON object whose "id" is a string or a number: a line that
// is no design still has its id echoed.
std::optional<BatchLineId> batchLineId(std::string_view line);

// A batch line's design, made.
struct BatchLineDesign {
    DesignType type;
    DesignReport report;
    BatchLineKey key;
};

// The output line of a line with "solve": true: {"line": N, then the members of `solve --json`
// for its values on the default space (solve_output.h)}.
struct BatchSolvedLine {
    std::string text;
};

// The design of batch line `number`, the text `line`, with the run's `part` and `spread` (the
// line's capacitorTolerance in its place): made, or the output line that refuses it or says
// what is wrong with it; or the fault of a table, which ends the run. A line with "solve": true
// is solved instead, with the run's part, `library` (when there is one) giving its common-mode
// range and the line's capacitorTolerance as solve's --cap-tolerance, never spread: its output
// line, or the line that refuses it or says why no values fit.
std::variant<BatchLineDesign, BatchSolvedLine, std::string, TableFault> designOfBatchLine(
    long number, std::string_view line, std::optional<SpreadSettings> spread,
    const std::optional<ChosenPart>& part, const PartsLibrary* library, TableCache& tables);

// Every output line starts with the input line's "id", when it has one, then its "line".

// The output line of a design: {"line": N, then the members of designJson, and with a
// simulation that could not be made "simulationError": why} on one line. Each output line ends
// with its "format" (jsonFormat).
std::string batchDesignLine(const BatchLineKey& key, const DesignReport& report,
                            const std::optional<std::string>& simulationError);

// The solve request of a line: its design, frequency, supply, tolerance (the E24 values unless
// given), single supply and duty (the steering diodes 1N4148s); or "\"duty\" must be a number of
// percent from 5 to 95".
Result<SolveInputs> solveInputsOf(const BatchDesign& design);

// The output line of a refused value: {"line": N, "refused": STEP, "message": ...}.
std::string batchRefusedLine(const BatchLineKey& key, const Refused& refused);

// The output line of a line that is not a design: {"line": N, "error": ...}.
std::string batchErrorLine(const BatchLineKey& key, const std::string& error);

}  // namespace astable
