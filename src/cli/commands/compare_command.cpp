// `astable compare`: one design built with each part of the parts library, side by side.

#include <algorithm>
#include <atomic>
#include <variant>

#include "cli/commands/command_list.h"
#include "cli/many/row_run.h"
#include "cli/options/option_groups.h"
#include "cli/output/sweep_output.h"
#include "common/exit_status.h"
#include "design/design_pipeline.h"
#include "design/part_choice.h"
#include "design/tables_dir.h"
#include "os/report.h"
#include "os/session_signals.h"

namespace astable {
namespace {

struct CompareRequest {
    DesignInputs inputs;
    std::optional<std::string> partsFile;
    RowFormat format = RowFormat::text;
    RunOptions options;
    bool solve = false;  // rank by each part's own solved design
};

// Writes the rows of `entries`, simulated in the job pool when asked; the run's status.
int writeEntries(const CompareRequest& request, const std::vector<ComparedPart>& entries,
                 SessionSignals& signals, std::ostream& err) {
    std::atomic<bool> simulationFailed = false;
    bool designed = false;
    OrderedWork<SweepRow> work(request.options.jobs);
    for (const ComparedPart& entry : entries) {
        designed = designed || entry.report;
        if (!entry.report || !request.options.simulate) {
            work.addDone(entry.row);
            continue;
        }
        work.add([&, requestedHz = entry.row.requestedHz, report = *entry.report] {
            return simulatedRow(requestedHz, report, request.inputs.type, request.options, signals,
                                simulationFailed);
        });
    }
    const auto text = [solved = request.solve](RowFormat format, const SweepRow& row) {
        return compareRowText(format, row, solved);
    };
    const RowsWritten written = writeRows(work, compareHeader(request.format, request.solve), text,
                                          request.format, signals, err);
    if (written.status != 0) return written.status;
    if (simulationFailed) return exitStatus::simulationFailed;
    return designed ? 0 : exitStatus::refused;
}

int runCompare(const CompareRequest& request, std::ostream& err) {
    const std::filesystem::path file = findPartsFile(request.partsFile);
    Result<PartsLibrary> library = readPartsLibrary(file);
    if (auto* failure = std::get_if<Failure>(&library)) return reportFailure(*failure, err);
    auto found = findTablesDir(request.options.tablesDir);
    if (auto* failure = std::get_if<Failure>(&found)) return reportFailure(*failure, err);
    TableCache tables(std::get<std::filesystem::path>(found));
    auto entries = comparedParts(request.inputs, std::get<PartsLibrary>(library), file, tables,
                                 request.solve ? std::optional(SolveSettings{}) : std::nullopt);
    if (const Failure* failure = failureOf(entries)) {
        // A refused frequency is told in the dialogue's own words, as `design` tells it.
        if (failure->status == exitStatus::refused) {
            err << failure->message << '\n';
            return failure->status;
        }
        return reportFailure(*failure, err);
    }
    // Ctrl-C, SIGTERM or a reader that went away end every simulation and its folder first.
    SessionSignals signals;
    const int status =
        writeEntries(request, std::get<std::vector<ComparedPart>>(entries), signals, err);
    return statusOfRun(signals, status);
}

}  // namespace

Command compareCommand() {
    return {"compare", "the design with each part of the parts library, the best first",
            [](OptionTable& table) -> CommandRun {
                auto request = std::make_shared<CompareRequest>();
                declareDesignValues(table, "compare", request->inputs);
                declarePartsFile(table, request->partsFile);
                declareRowFormat(table, request->format);
                table.flag("--solve",
                           "rank each part by the merit of the best values solve finds for it",
                           request->solve);
                declareRunOptions(table, request->options);
                return [request](std::ostream&, std::ostream& err) {
                    return runCompare(*request, err);
                };
            },
            true};
}

}  // namespace astable
