#pragma once
// A line of `astable batch`: one design as a JSON object in, one JSON object out.

#include <optional>
#include <string>
#include <string_view>

#include "design/design_pipeline.h"
#include "design/design_spread.h"
#include "design/solve/solve_output.h"

namespace astable {

// A design a batch line asks for. The capacitor's tolerance is carried for the spread of a
// design, unchecked.
struct BatchDesign {
    DesignInputs inputs;
    std::optional<std::string> capacitorTolerance;
    // The circuits that solve builds: on one supply, with a duty; their line is solved.
    bool singleSupply = false;
    std::optional<std::string> duty;
};

// The design of a line {"design": "bipolar"|"bifet", "frequency": ..., "output": ...,
// "supply": ..., "tolerance": ... (optional), "capacitorTolerance": ... (optional),
// "singleSupply": true|false (optional), "duty": ... (optional)}, each value but singleSupply
// a JSON number or a string. A number is the shortest decimal of the double it denotes (1e3 is
// "1000"); a string is an engineering number with the member's unit ("1kHz", "15V", "5%"), made
// the same decimal; so that both read as `design` reads the same text. The tolerance is 1, 5 or 10.
// Otherwise what is wrong, naming the member: "not JSON: ..." (a NUL byte too), "\"supply\" is
// given twice", "not an object", "missing \"supply\"", "unknown member \"x\"", "\"output\" must
// be a number or a string".
Result<BatchDesign> parseBatchLine(std::string_view line);

// A batch line's design, made.
struct BatchLineDesign {
    DesignType type;
    DesignReport report;
};

// The output line of a line on one supply or with a duty, solved.
struct BatchSolvedLine {
    std::string line;
};

// The design of batch line `number`, the text `line`, with the run's `part` and `spread` (the
// line's capacitorTolerance in its place): made; or for a line on one supply or with a duty,
// solve's best values for it (the steering diodes 1N4148s), not simulated; or the output line
// that refuses it or says what is wrong with it; or the fault of a table, which ends the run.
std::variant<BatchLineDesign, BatchSolvedLine, std::string, TableFault> designOfBatchLine(
    long number, std::string_view line, std::optional<SpreadSettings> spread,
    const std::optional<ChosenPart>& part, TableCache& tables);

// The output line of a design: {"line": N, then the members of designJson, and with a
// simulation that could not be made "simulationError": why} on one line. Each output line ends
// with its "format" (jsonFormat).
std::string batchDesignLine(long line, const DesignReport& report,
                            const std::optional<std::string>& simulationError);

// The solve request of a line: its design, frequency, supply, tolerance (the E24 values unless
// given), single supply and duty; or "\"duty\" must be a number of percent from 5 to 95".
Result<SolveInputs> solveInputsOf(const BatchDesign& design);

// The output line of a line solved on one supply or with a duty: {"line": N, "design": ...,
// "frequencyHz": ..., "supplyVolts": ..., "singleSupply": ..., "dutyPercent": ... or null,
// "amplifierPart": ..., "candidate": the best of `result` as solve --json writes it}.
std::string batchSolvedLine(long line, const SolveResult& result);

// The output line of a refused value: {"line": N, "refused": STEP, "message": ...}.
std::string batchRefusedLine(long line, const Refused& refused);

// The output line of a line that is not a design: {"line": N, "error": ...}.
std::string batchErrorLine(long line, const std::string& error);

}  // namespace astable
