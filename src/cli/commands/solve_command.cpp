#include "cli/commands/solve_command.h"

#include <optional>
#include <variant>

#include "circuit/netlist.h"
#include "cli/options/solve_options.h"
#include "common/exit_status.h"
#include "common/utf8_text.h"
#include "design/design_pipeline.h"
#include "design/engines.h"
#include "design/solve/solve_output.h"
#include "design/solve/stock.h"
#include "design/tables_dir.h"
#include "os/files.h"
#include "os/line_input.h"
#include "os/report.h"
#include "os/session_signals.h"

namespace astable {
namespace {

// The stock of the file `name` (or standard input), or what is wrong with it and where.
Result<Stock> readStock(const std::string& name, const SessionSignals& signals) {
    auto opened = LineInput::open(name);
    if (const Failure* failure = failureOf(opened)) return *failure;
    LineInput& input = *std::get<std::unique_ptr<LineInput>>(opened);
    Stock stock;
    for (int number = 1;; ++number) {
        auto line = input.next(signals);
        if (const Failure* failure = failureOf(line)) return *failure;
        const std::optional<InputLine>& got = std::get<std::optional<InputLine>>(line);
        if (!got) break;
        const Result<> added = got->tooLong ? Result<>(Failure{"the line is too long"})
                                            : addStockLine(got->text, stock);
        if (const Failure* failure = failureOf(added)) {
            return Failure{"--stock " + name + ", line " + std::to_string(number) + ": " +
                           failure->message};
        }
    }
    return stock;
}

}  // namespace

int runSolveCommand(const std::vector<std::string>& arguments, std::ostream& out,
                    std::ostream& err) {
    auto parsed = parseSolveArguments(arguments);
    if (const Failure* failure = failureOf(parsed)) return reportFailure(*failure, err);
    SolveRequest request = std::get<SolveRequest>(parsed);
    auto chosen = chosenPartOf(request.part);
    if (const Failure* failure = failureOf(chosen)) return reportFailure(*failure, err);
    auto library = libraryFor(request.part);
    if (const Failure* failure = failureOf(library)) return reportFailure(*failure, err);
    const std::optional<PartsLibrary>& parts = std::get<std::optional<PartsLibrary>>(library);
    SessionSignals signals;
    if (request.stockFile) {
        auto stock = readStock(*request.stockFile, signals);
        if (const Failure* failure = failureOf(stock)) return reportFailure(*failure, err);
        request.inputs.stock = std::get<Stock>(stock);
    }
    auto found = findTablesDir(request.tablesDir);
    if (const Failure* failure = failureOf(found)) return reportFailure(*failure, err);
    TableCache tables(std::get<std::filesystem::path>(found));
    auto planned = solvePlanOf(request.inputs, std::get<std::optional<ChosenPart>>(chosen),
                               parts ? &*parts : nullptr, tables);
    if (const auto* refused = std::get_if<Refused>(&planned)) {
        err << refused->refusal.oneLine() << '\n';
        return exitStatus::refused;
    }
    if (const auto* fault = std::get_if<TableFault>(&planned)) {
        return reportFailure({tableFaultMessage(*fault)}, err);
    }
    const SolvePlan& plan = std::get<SolvePlan>(planned);
    const std::vector<SolvedCandidate> best = solve(plan.problem, request.settings);
    if (best.empty()) {
        return reportFailure(
            {nearestMissText(plan, nearestMiss(plan.problem), request.inputs.stock.has_value()),
             exitStatus::refused},
            err);
    }
    SolveResult result = solveResultOf(plan, request.inputs.type, request.settings, best);
    if (request.withinPercent) {
        result.cost = accuracyCost(best.front().values, plan.problem, request.settings,
                                   *request.withinPercent);
    }
    const NetlistInputs bestNetlist =
        netlistOf(request.inputs.type, reportOf(plan, best.front().values), false);
    if (request.simulate) {
        std::vector<NetlistInputs> netlists;
        for (const SolvedCandidate& c : best) {
            netlists.push_back(netlistOf(request.inputs.type, reportOf(plan, c.values), false));
        }
        auto simulated = simulateEach(netlists, request.simTimeoutSeconds, false, signals);
        if (const Failure* failure = failureOf(simulated)) return reportFailure(*failure, err);
        const auto& simulations = std::get<std::vector<Simulation>>(simulated);
        for (std::size_t i = 0; i < simulations.size(); ++i) {
            result.rows[i].simulatedHz = simulations[i].result.frequencyHz;
        }
    }
    if (int status = signals.endingStatus()) return status;

    // Everything for standard output is gathered first, so that a fault leaves it untouched.
    std::string standardOutput;
    if (request.netlist) {
        const Result<std::string> text = spiceNetlist(bestNetlist);
        if (const Failure* failure = failureOf(text)) return reportFailure(*failure, err);
        auto written =
            writeFileOrKeep(*request.netlist, std::get<std::string>(text), standardOutput);
        if (const Failure* failure = failureOf(written)) return reportFailure(*failure, err);
    }
    if (request.bom) {
        auto written = writeFileOrKeep(*request.bom, billOfMaterials(result), standardOutput);
        if (const Failure* failure = failureOf(written)) return reportFailure(*failure, err);
    }
    if (request.json) {
        standardOutput += solveJson(result);
    } else if (request.csv) {
        standardOutput += solveCsv(result);
    } else if (request.netlist != "-" && request.bom != "-") {
        for (const std::string& line : solveText(result)) {
            standardOutput += escapeControls(line) + "\n";
        }
    }
    out << standardOutput;
    return exitStatus::designDone;
}

}  // namespace astable
