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
};

// The design with one part: its row, and its report when the part took the design.
struct Entry {
    SweepRow row;
    std::optional<DesignReport> report;
};

// The design with every part of the library, in the order of the rows; or the failure that ends
// the run: the frequency refused (for every part alike: the refusal's line with status 2), or a
// table that cannot be used.
Result<std::vector<Entry>> entriesOf(const CompareRequest& request, const PartsLibrary& library,
                                     const std::filesystem::path& file, TableCache& tables) {
    const double requestedHz = valueOf(request.inputs.frequency);
    std::vector<Entry> entries;
    for (const LibraryPart& part : library.parts) {
        auto chosen = std::get<ChosenPart>(choosePart(library, file, part.name));
        auto designed = designOf(request.inputs, chosen, tables);
        if (auto* fault = std::get_if<TableFault>(&designed)) {
            return Failure{tableFaultMessage(*fault)};
        }
        if (auto* refused = std::get_if<Refused>(&designed)) {
            if (std::string_view(refused->step) == "frequency") {
                return Failure{refused->refusal.oneLine(), exitStatus::refused};
            }
            SweepRow row = refusedSweepRow(requestedHz, *refused);
            row.part = part.name;
            entries.push_back({row, std::nullopt});
            continue;
        }
        const DesignReport& report = std::get<DesignReport>(designed);
        entries.push_back({sweepRowOf(requestedHz, report), report});
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return comparedBefore(a.row, b.row); });
    return entries;
}

// Writes the rows of `entries`, simulated in the job pool when asked; the run's status.
int writeEntries(const CompareRequest& request, const std::vector<Entry>& entries,
                 SessionSignals& signals, std::ostream& err) {
    std::atomic<bool> simulationFailed = false;
    bool designed = false;
    OrderedWork<SweepRow> work(request.options.jobs);
    for (const Entry& entry : entries) {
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
    const RowsWritten written = writeRows(work, compareHeader(request.format), compareRowText,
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
    auto entries = entriesOf(request, std::get<PartsLibrary>(library), file, tables);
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
    const int status = writeEntries(request, std::get<std::vector<Entry>>(entries), signals, err);
    if (signals.endingStatus() != 0) {
        signals.raiseFatal();
        return signals.endingStatus();
    }
    return status;
}

}  // namespace

Command compareCommand() {
    return {"compare",
            "the design with each part of the parts library, a row each by the size of its "
            "error, then the parts that refuse it",
            [](OptionTable& table) -> CommandRun {
                auto request = std::make_shared<CompareRequest>();
                declareDesignValues(table, "compare", request->inputs);
                declarePartsFile(table, request->partsFile);
                declareRowFormat(table, request->format);
                declareRunOptions(table, request->options);
                return [request](std::ostream&, std::ostream& err) {
                    return runCompare(*request, err);
                };
            },
            true};
}

}  // namespace astable
