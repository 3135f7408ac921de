// `astable design`: one design from the command line, checked, computed and rounded by the same
// functions as the interactive program, and printed as the result screen's value panel or as JSON.

#include <unistd.h>

#include <optional>
#include <variant>

#include "cli/commands/command_list.h"
#include "cli/options/option_groups.h"
#include "cli/output/plot_here.h"
#include "common/exit_status.h"
#include "common/utf8_text.h"
#include "design/design_output.h"
#include "design/design_pictures.h"
#include "design/design_pipeline.h"
#include "design/design_spread.h"
#include "design/engines.h"
#include "design/tables_dir.h"
#include "os/files.h"
#include "os/png_writer.h"
#include "os/report.h"
#include "os/session_signals.h"

namespace astable {
namespace {

// The arguments of one `design` run.
struct DesignRequest {
    DesignInputs inputs;
    bool json = false;
    std::optional<std::string> png;  // a file, or "-" for standard output
    std::optional<std::string> tablesDir;
    std::optional<std::string> netlist;  // a file, or "-" for standard output
    bool simulate = false;
    double simTimeoutSeconds = 30;
    std::optional<std::string> plot;  // FILE.svg, FILE.png, or "-" for this terminal
    std::optional<SpreadSettings> spread;
    PartOptions part;  // --part NAME of the parts library, --parts FILE in place of the installed
};

// Fails on a combination of options that cannot work together: two that would write to
// standard output, or a plot that names no picture.
Result<> clashOf(const DesignRequest& request) {
    const std::pair<const char*, bool> writers[] = {{"--netlist -", request.netlist == "-"},
                                                    {"--png -", request.png == "-"},
                                                    {"--json", request.json},
                                                    {"--plot -", request.plot == "-"}};
    const char* first = nullptr;
    for (const auto& [name, writes] : writers) {
        if (writes && first) {
            return Failure{std::string(first) + " and " + name +
                           " cannot both write to standard output"};
        }
        if (writes) first = name;
    }
    // A netlist or a picture on standard output stands in place of the lines, so the
    // simulation's would be lost.
    if (first && request.simulate && (request.netlist == "-" || request.png == "-")) {
        return Failure{std::string(first) + " and --simulate cannot both write to standard output"};
    }
    return checkPlotPath(request.plot);
}

}  // namespace

int runDesign(const DesignRequest& request, std::ostream& out, std::ostream& err) {
    // A picture's bytes would set the terminal's state.
    if (request.png == "-" && isatty(STDOUT_FILENO)) {
        return reportFailure(
            {"--png -: standard output is a terminal; send it to a file or a pipe"}, err);
    }
    DesignReport report{};
    auto chosen = chosenPartOf(request.part);
    if (auto* failure = std::get_if<Failure>(&chosen)) return reportFailure(*failure, err);
    report.chosenPart = std::get<std::optional<ChosenPart>>(chosen);
    DesignState& state = report.state;
    if (std::optional<Refused> refusal = enterValues(request.inputs, report)) {
        if (request.json) {
            out << refusalJson(refusal->step, refusal->refusal.oneLine()) << '\n';
        } else {
            err << refusal->refusal.oneLine() << '\n';
        }
        return exitStatus::refused;
    }

    auto found = findTablesDir(request.tablesDir);
    if (auto* failure = std::get_if<Failure>(&found)) return reportFailure(*failure, err);
    const std::filesystem::path& tablesDir = std::get<std::filesystem::path>(found);
    TableCache tables(tablesDir);
    if (std::optional<TableFault> fault = completeDesign(request.inputs.type, report, tables)) {
        return reportFailure({tableFaultMessage(*fault)}, err);
    }
    if (request.spread) {
        auto spread = spreadOf(state, figuresOfDesign(report), *request.spread);
        if (auto* failure = std::get_if<Failure>(&spread)) return reportFailure(*failure, err);
        report.spread = std::move(std::get<SpreadReport>(spread));
    }

    // Everything for standard output is gathered first, so that a fault leaves it untouched.
    std::string standardOutput;
    if (request.png) {
        const std::vector<std::uint8_t> png = encodePng(resultScreenOf(state, report.asBuilt));
        auto written =
            writeFileOrKeep(*request.png, std::string(png.begin(), png.end()), standardOutput);
        if (auto* failure = std::get_if<Failure>(&written)) return reportFailure(*failure, err);
    }
    // With a spread the plot is the histogram: no waveform is wanted.
    const bool waveform = request.plot && !request.spread;
    const NetlistInputs netlist = netlistOf(request.inputs.type, report, waveform);
    if (request.netlist) {
        const Result<> written = writeNetlist(*request.netlist, netlist, standardOutput);
        if (const Failure* failure = failureOf(written)) return reportFailure(*failure, err);
    }
    // Ctrl-C or SIGTERM while an engine runs ends it and its folder before the program ends. A
    // run without engines keeps the default handlers, and its start-up the syscalls.
    std::optional<SessionSignals> signals;
    if (request.simulate || request.plot) signals.emplace();
    if (request.simulate) {
        const Result<> simulated =
            simulateWithCorners(netlist, report, request.simTimeoutSeconds, *signals);
        if (const Failure* failure = failureOf(simulated)) return reportFailure(*failure, err);
    }
    std::string picture;  // for this terminal, after the lines
    if (request.plot) {
        const Result<> drawn =
            plotInto(*request.plot, plotHere, picture, [&](const PlotPlace& place) {
                return plotOf(report, request.inputs.type, place, request.simTimeoutSeconds,
                              *signals);
            });
        if (const Failure* failure = failureOf(drawn)) return reportFailure(*failure, err);
    }
    if (int status = signals ? signals->endingStatus() : 0) return status;

    if (request.json) {
        standardOutput += designJson(report);
    } else if (request.netlist != "-" && request.png != "-") {
        standardOutput += escapedLines(designText(report));
    }
    out << standardOutput + picture;
    return exitStatus::designDone;
}

Command designCommand() {
    return {"design", "check, compute and round one design and print its values",
            [](OptionTable& table) -> CommandRun {
                auto request = std::make_shared<DesignRequest>();
                declareDesignValues(table, "design", request->inputs);
                declareJson(table, request->json);
                table.value("--png", "FILE|-", "also write the result screen as a PNG picture",
                            request->png, ValueKind::path);
                declareTablesDir(table, request->tablesDir);
                table.value("--netlist", "FILE|-",
                            "also write the circuit as an ngspice netlist (- standard output)",
                            request->netlist, ValueKind::path);
                table.flag("--simulate", "run the circuit in ngspice and print what it measured",
                           request->simulate);
                declareTimeLimit(table, request->simTimeoutSeconds);
                table.value("--plot", "FILE|-",
                            "draw the waveform into FILE.svg or FILE.png, or in this terminal",
                            request->plot, ValueKind::path);
                declareSpreadOptions(table, request->spread);
                declarePartOptions(table, request->part);
                table.then([request] { return clashOf(*request); });
                return [request](std::ostream& out, std::ostream& err) {
                    return runDesign(*request, out, err);
                };
            }};
}

}  // namespace astable
