#include "cli/commands/sweep_command.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <variant>

#include "circuit/text_values.h"
#include "cli/many/row_run.h"
#include "cli/options/command_line.h"
#include "cli/options/design_options.h"
#include "cli/options/run_options.h"
#include "cli/output/sweep_output.h"
#include "common/decimal.h"
#include "design/design_pipeline.h"
#include "design/engines.h"
#include "design/part_choice.h"
#include "design/tables_dir.h"
#include "os/files.h"
#include "os/report.h"
#include "os/session_signals.h"

namespace astable {
namespace {

constexpr std::size_t mostPoints = 10000;

struct SweepRequest {
    DesignType type = DesignType::bipolar;
    std::string typeName;
    double fromHz = 0;
    double toHz = 0;
    std::size_t points = 25;
    std::string output = "10";
    std::string supply = "15";
    std::optional<std::string> tolerance;
    RowFormat format = RowFormat::text;
    std::optional<std::string> plot;
    RunOptions options;
    PartOptions part;
};

bool endsWithCaseless(const std::string& path, std::string_view suffix) {
    return path.size() >= suffix.size() &&
           std::equal(suffix.begin(), suffix.end(), path.end() - static_cast<long>(suffix.size()),
                      [](char a, char b) { return std::tolower(a) == std::tolower(b); });
}

Result<double> frequencyOf(const char* option, const std::string& text) {
    const std::optional<double> hertz = parseGivenDecimal(text);
    if (!hertz || !(*hertz > 0)) {
        return Failure{std::string(option) + " needs a frequency in hertz above 0, not \"" + text +
                       "\""};
    }
    return *hertz;
}

// The request's numbers and the combinations that cannot work, checked.
Result<> checkRequest(SweepRequest& request, const std::string& from, const std::string& to,
                      const std::optional<std::string>& points) {
    for (auto [option, text, into] :
         {std::tuple{"--from", &from, &request.fromHz}, std::tuple{"--to", &to, &request.toHz}}) {
        auto hertz = frequencyOf(option, *text);
        if (const Failure* failure = failureOf(hertz)) return *failure;
        *into = std::get<double>(hertz);
    }
    if (points) {
        // At least --from and --to.
        auto count = countOf("--points", *points, 2, mostPoints);
        if (const Failure* failure = failureOf(count)) return *failure;
        request.points = std::get<std::size_t>(count);
    }
    if (request.plot && !endsWithCaseless(*request.plot, ".svg") &&
        !endsWithCaseless(*request.plot, ".png")) {
        return Failure{"--plot " + *request.plot + ": the file must end in .svg or .png"};
    }
    return {};
}

Result<SweepRequest> parseSweepArguments(const std::vector<std::string>& arguments) {
    SweepRequest request;
    RunOptionTexts texts;
    std::optional<std::string> type, from, to, points, output, supply;
    bool json = false, csv = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        auto value = [&](std::optional<std::string>& into) {
            return takeValue(arguments, i, into);
        };
        Result<> taken;
        if (auto runOption = takeRunOption(arguments, i, texts)) {
            taken = *runOption;
        } else if (auto partOption = takePartOption(arguments, i, request.part)) {
            taken = *partOption;
        } else if (argument == "--from") {
            taken = value(from);
        } else if (argument == "--to") {
            taken = value(to);
        } else if (argument == "--points") {
            taken = value(points);
        } else if (argument == "--output") {
            taken = value(output);
        } else if (argument == "--supply") {
            taken = value(supply);
        } else if (argument == "--tolerance") {
            taken = value(request.tolerance);
        } else if (argument == "--json") {
            taken = takeFlag(argument, json);
        } else if (argument == "--csv") {
            taken = takeFlag(argument, csv);
        } else if (argument == "--plot") {
            taken = takePath(arguments, i, request.plot);
        } else if (argument.starts_with("-")) {
            taken = Failure{"unknown sweep option " + argument};
        } else {
            taken = takeDesignType("sweep", argument, type);
        }
        if (const Failure* failure = failureOf(taken)) return *failure;
    }
    if (!type) return Failure{"sweep needs bipolar or bifet"};
    if (!from) return Failure{"sweep needs --from HZ"};
    if (!to) return Failure{"sweep needs --to HZ"};
    if (json && csv) return Failure{"--json and --csv cannot both be the output"};
    request.typeName = *type;
    request.type = *type == "bipolar" ? DesignType::bipolar : DesignType::bifet;
    request.output = output.value_or(request.output);
    request.supply = supply.value_or(request.supply);
    request.format = json ? RowFormat::json : csv ? RowFormat::csv : RowFormat::text;
    const Result<> checked = checkRequest(request, *from, *to, points);
    if (const Failure* failure = failureOf(checked)) return *failure;
    auto options = runOptionsOf(texts);
    if (const Failure* failure = failureOf(options)) return *failure;
    request.options = std::get<RunOptions>(options);
    return request;
}

// The points of a sweep written in order as each is done, and the rows kept for the plot.
struct SweepRun {
    RowsWritten written;
    bool refused = false;
};

SweepRun runPoints(const SweepRequest& request, const std::optional<ChosenPart>& part,
                   TableCache& tables, SessionSignals& signals, std::ostream& err) {
    SweepRun run;
    std::atomic<bool> simulationFailed = false;
    OrderedWork<SweepRow> work(request.options.jobs);
    for (double hertz : sweepFrequencies(request.fromHz, request.toHz, request.points)) {
        DesignInputs inputs{request.type, shortestDecimal(hertz), request.output, request.supply,
                            request.tolerance};
        auto designed = designOf(inputs, part, tables);
        if (auto* fault = std::get_if<TableFault>(&designed)) {
            run.written.status = reportFailure({tableFaultMessage(*fault)}, err);
            return run;
        }
        if (auto* refused = std::get_if<Refused>(&designed)) {
            run.refused = true;
            work.addDone(refusedSweepRow(hertz, *refused));
        } else if (!request.options.simulate) {
            work.addDone(sweepRowOf(hertz, std::get<DesignReport>(designed)));
        } else {
            work.add([&, hertz, report = std::get<DesignReport>(designed)] {
                return simulatedRow(hertz, report, request.type, request.options, signals,
                                    simulationFailed);
            });
        }
    }
    run.written =
        writeRows(work, sweepHeader(request.format), sweepRowText, request.format, signals, err);
    if (run.written.status == 0 && simulationFailed) {
        run.written.status = exitStatus::simulationFailed;
    }
    return run;
}

// Draws the sweep's errors into the --plot file.
Result<> writePlot(const SweepRequest& request, const std::vector<SweepRow>& rows,
                   SessionSignals& signals) {
    const bool svg = endsWithCaseless(*request.plot, ".svg");
    const Result<std::string> script = sweepPlotScript(
        svg, request.typeName, request.options.simulate, plotDataFile, plotOutputFile);
    if (const auto* failure = std::get_if<Failure>(&script)) return *failure;
    auto drawn = drawPlot(std::get<std::string>(script), sweepPlotData(sweepPlotPoints(rows)),
                          svg ? PlotTerminal::svg : PlotTerminal::pngcairo,
                          request.options.simTimeoutSeconds, signals);
    if (auto* failure = std::get_if<Failure>(&drawn)) return *failure;
    return writeFileAtomically(*request.plot, std::get<std::string>(drawn));
}

}  // namespace

int runSweepCommand(const std::vector<std::string>& arguments, std::ostream& err) {
    auto parsed = parseSweepArguments(arguments);
    if (const Failure* failure = failureOf(parsed)) return reportFailure(*failure, err);
    const SweepRequest& request = std::get<SweepRequest>(parsed);
    auto part = chosenPartOf(request.part);
    if (auto* failure = std::get_if<Failure>(&part)) return reportFailure(*failure, err);
    auto found = findTablesDir(request.options.tablesDir);
    if (auto* failure = std::get_if<Failure>(&found)) return reportFailure(*failure, err);
    TableCache tables(std::get<std::filesystem::path>(found));
    // Ctrl-C, SIGTERM or a reader that went away end every simulation and its folder first.
    SessionSignals signals;
    SweepRun run =
        runPoints(request, std::get<std::optional<ChosenPart>>(part), tables, signals, err);
    int& status = run.written.status;
    if (status == 0 && request.plot) {
        auto written = writePlot(request, run.written.rows, signals);
        if (auto* failure = std::get_if<Failure>(&written)) {
            status =
                signals.endingStatus() != 0 ? signals.endingStatus() : reportFailure(*failure, err);
        }
    }
    if (signals.endingStatus() != 0) {
        signals.raiseFatal();
        return signals.endingStatus();
    }
    if (status != 0) return status;
    return run.refused ? exitStatus::refused : 0;
}

}  // namespace astable
