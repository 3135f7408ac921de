// `astable sweep`: one design at each of many frequencies, with its model and its simulation.

#include <unistd.h>

#include <cstring>
#include <variant>

#include "cli/commands/command_list.h"
#include "cli/many/row_run.h"
#include "cli/options/option_groups.h"
#include "cli/output/plot_here.h"
#include "cli/output/sweep_output.h"
#include "common/decimal.h"
#include "design/design_pipeline.h"
#include "design/engines.h"
#include "design/part_choice.h"
#include "design/tables_dir.h"
#include "os/report.h"
#include "os/session_signals.h"
#include "os/write_bytes.h"

namespace astable {
namespace {

constexpr std::size_t mostPoints = 10000;

struct SweepRequest {
    DesignInputTexts values{std::nullopt, std::nullopt, "10", "15", std::nullopt};
    std::optional<double> fromHz;
    std::optional<double> toHz;
    std::size_t points = 25;
    RowFormat format = RowFormat::text;
    std::optional<std::string> plot;
    RunOptions options;
    PartOptions part;
};

DesignType typeOf(const SweepRequest& request) {
    return request.values.type == "bipolar" ? DesignType::bipolar : DesignType::bifet;
}

// Fails for what the sweep lacks, or for options that cannot work together.
Result<> checkRequest(const SweepRequest& request) {
    if (!request.values.type) return Failure{"sweep needs bipolar or bifet"};
    if (!request.fromHz) return Failure{"sweep needs --from HZ"};
    if (!request.toHz) return Failure{"sweep needs --to HZ"};
    if (request.plot == "-" && request.format != RowFormat::text) {
        return Failure{"--plot - and --json or --csv cannot both write to standard output"};
    }
    return checkPlotPath(request.plot);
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
    for (double hertz : sweepFrequencies(*request.fromHz, *request.toHz, request.points)) {
        DesignInputs inputs{typeOf(request), shortestDecimal(hertz), *request.values.output,
                            *request.values.supply, request.values.tolerance};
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
                return simulatedRow(hertz, report, typeOf(request), request.options, signals,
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
    std::string picture;  // for this terminal
    const Result<> drawn = plotInto(
        *request.plot, plotHere, picture, [&](const PlotPlace& place) -> Result<std::string> {
            const Result<std::string> script = sweepPlotScript(
                gnuplotTerminalLine(place.terminal, place.columns, place.rows, "astable_sweep"),
                *request.values.type, request.options.simulate, plotDataFile, plotOutputFile);
            if (const Failure* failure = failureOf(script)) return *failure;
            return drawPlot(std::get<std::string>(script), sweepPlotData(sweepPlotPoints(rows)),
                            place.terminal, request.options.simTimeoutSeconds, signals);
        });
    if (const Failure* failure = failureOf(drawn)) return *failure;
    // After the rows, which are all written by now.
    if (const int error = writeBytes(STDOUT_FILENO, picture)) {
        return Failure{std::string("cannot write the output: ") + std::strerror(error)};
    }
    return {};
}

int runSweep(const SweepRequest& request, std::ostream& err) {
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
    return statusOfRun(signals, status != 0 ? status : run.refused ? exitStatus::refused : 0);
}

}  // namespace

Command sweepCommand() {
    return {"sweep", "a design at each of N frequencies spaced on a log scale",
            [](OptionTable& table) -> CommandRun {
                auto request = std::make_shared<SweepRequest>();
                declareAboveZero(table, "--from", hertz, "the first frequency", request->fromHz);
                declareAboveZero(table, "--to", hertz, "the last frequency", request->toHz);
                // At least --from and --to.
                table.count("--points", "the number of frequencies, 2 to 10000 (25)", 2, mostPoints,
                            request->points);
                declareCircuitValues(table, "sweep", request->values);
                declareRowFormat(table, request->format);
                table.value("--plot", "FILE|-",
                            "also draw the errors into FILE.svg or FILE.png, or in this terminal",
                            request->plot, ValueKind::path);
                declareRunOptions(table, request->options);
                declarePartOptions(table, request->part);
                table.then([request] { return checkRequest(*request); });
                return
                    [request](std::ostream&, std::ostream& err) { return runSweep(*request, err); };
            },
            true};
}

}  // namespace astable
