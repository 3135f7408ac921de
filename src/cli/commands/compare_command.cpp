#include "cli/commands/compare_command.h"

#include <algorithm>
#include <atomic>
#include <variant>

#include "cli/many/row_run.h"
#include "cli/options/command_line.h"
#include "cli/options/design_options.h"
#include "cli/options/run_options.h"
#include "cli/output/sweep_output.h"
#include "common/exit_status.h"
#include "design/design_pipeline.h"
#include "design/part_choice.h"
#include "design/solve/solve_plan.h"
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

Result<CompareRequest> parseCompareArguments(const std::vector<std::string>& arguments) {
    CompareRequest request;
    RunOptionTexts texts;
    DesignInputTexts inputs;
    bool json = false, csv = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        Result<> taken;
        if (auto runOption = takeRunOption(arguments, i, texts)) {
            taken = *runOption;
        } else if (auto designInput = takeDesignInput("compare", arguments, i, inputs)) {
            taken = *designInput;
        } else if (argument == "--parts") {
            taken = takePath(arguments, i, request.partsFile);
        } else if (argument == "--json") {
            taken = takeFlag(argument, json);
        } else if (argument == "--csv") {
            taken = takeFlag(argument, csv);
        } else if (argument == "--solve") {
            taken = takeFlag(argument, request.solve);
        } else {
            taken = Failure{"unknown compare option " + argument};
        }
        if (const Failure* failure = failureOf(taken)) return *failure;
    }
    auto entered = designInputsOf("compare", inputs);
    if (const Failure* failure = failureOf(entered)) return *failure;
    request.inputs = std::get<DesignInputs>(entered);
    if (json && csv) return Failure{"--json and --csv cannot both be the output"};
    request.format = json ? RowFormat::json : csv ? RowFormat::csv : RowFormat::text;
    auto options = runOptionsOf(texts);
    if (const Failure* failure = failureOf(options)) return *failure;
    request.options = std::get<RunOptions>(options);
    return request;
}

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
        if (request.solve) {
            entries.back().row.solvedMerit =
                solvedMeritOf(request.inputs, chosen, library, tables, SolveSettings{});
        }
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
    const auto text = [solved = request.solve](RowFormat format, const SweepRow& row) {
        return compareRowText(format, row, solved);
    };
    const RowsWritten written = writeRows(work, compareHeader(request.format, request.solve), text,
                                          request.format, signals, err);
    if (written.status != 0) return written.status;
    if (simulationFailed) return exitStatus::simulationFailed;
    return designed ? 0 : exitStatus::refused;
}

}  // namespace

int runCompareCommand(const std::vector<std::string>& arguments, std::ostream& err) {
    auto parsed = parseCompareArguments(arguments);
    if (const Failure* failure = failureOf(parsed)) return reportFailure(*failure, err);
    const CompareRequest& request = std::get<CompareRequest>(parsed);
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

}  // namespace astable
