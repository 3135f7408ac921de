// `astable solve`: the stock values whose boards land nearest the frequency, ranked by the worst
// end of their spread, as a table, JSON or CSV, with the best one's bill of materials and netlist.

#include <thread>

#include "cli/commands/command_list.h"
#include "cli/options/option_groups.h"
#include "cli/output/plot_here.h"
#include "common/decimal.h"
#include "common/exit_status.h"
#include "common/utf8_text.h"
#include "design/design_output.h"
#include "design/design_pictures.h"
#include "design/solve/solve_output.h"
#include "design/solve/stock.h"
#include "design/tables_dir.h"
#include "os/files.h"
#include "os/report.h"
#include "os/session_signals.h"

namespace astable {
namespace {

struct SolveRequest {
    SolveInputs inputs;
    SolveSettings settings;
    PartOptions part;
    std::optional<std::string> stockFile;  // a file, or "-"
    std::optional<std::string> tablesDir;
    std::optional<double> withinPercent;
    RowFormat format = RowFormat::text;
    bool simulate = false;
    double simTimeoutSeconds = 30;
    std::optional<std::string> bom;      // a file, or "-"
    std::optional<std::string> netlist;  // a file, or "-"
    std::optional<std::string> plot;     // FILE.svg, FILE.png, or "-" for this terminal
};

// The texts of the options that are read once all are given.
struct SolveTexts {
    SolveInputTexts inputs;
    SpreadOptions spread{true, {}, {}, {}, {}};  // always spread
};

Take<std::string> resistorRange(std::optional<std::pair<double, double>>& into) {
    return [&into](const std::string& text) -> Result<> {
        into = engineeringRange(text, Unit::ohm);
        if (into) return {};
        return Failure{"--r-range needs MIN..MAX in ohms, such as 10k..470k, not \"" +
                       escapeControls(text) + "\""};
    };
}

// The design's values, C1's series, the diode, the spread and what may write to
// standard output, once every option is read.
Result<> checked(const SolveTexts& texts, SolveRequest& request) {
    const Result<> taken = takeSolveTexts(texts.inputs, request.inputs);
    if (const Failure* failure = failureOf(taken)) return *failure;
    SolveInputs& in = request.inputs;
    const Result<SpreadSettings> spread = spreadSettingsOf(texts.spread);
    if (const Failure* failure = failureOf(spread)) return *failure;
    in.capacitorTolerancePercent = std::get<SpreadSettings>(spread).capacitorTolerancePercent;
    if (texts.spread.samples) request.settings.samples = std::get<SpreadSettings>(spread).samples;
    request.settings.seed = std::get<SpreadSettings>(spread).seed;
    request.settings.threads = std::max(std::thread::hardware_concurrency(), 1u);
    const int toStandardOutput =
        (request.bom == "-") + (request.netlist == "-") + (request.plot == "-");
    if (toStandardOutput > 1 || (toStandardOutput == 1 && request.format != RowFormat::text)) {
        return Failure{
            "only one of --json, --csv, --bom -, --netlist - and --plot - can write to "
            "standard output"};
    }
    return checkPlotPath(request.plot);
}

int runSolve(const SolveRequest& given, std::ostream& out, std::ostream& err) {
    SolveRequest request = given;
    auto choice = partChoiceOf(request.part);
    if (const Failure* failure = failureOf(choice)) return reportFailure(*failure, err);
    const auto& [chosen, parts] = std::get<PartChoice>(choice);
    SessionSignals signals;
    if (request.stockFile) {
        auto stock = readStock(*request.stockFile, signals);
        if (const Failure* failure = failureOf(stock)) return reportFailure(*failure, err);
        request.inputs.stock = std::get<Stock>(stock);
    }
    auto found = findTablesDir(request.tablesDir);
    if (const Failure* failure = failureOf(found)) return reportFailure(*failure, err);
    TableCache tables(std::get<std::filesystem::path>(found));
    auto planned = solvePlanOf(request.inputs, chosen, parts ? &*parts : nullptr, tables);
    if (const auto* refused = std::get_if<Refused>(&planned)) {
        err << refused->refusal.oneLine() << '\n';
        return exitStatus::refused;
    }
    if (const auto* fault = std::get_if<TableFault>(&planned)) {
        return reportFailure({tableFaultMessage(*fault)}, err);
    }
    const SolvePlan& plan = std::get<SolvePlan>(planned);
    auto solved = solvedResultOf(plan, request.inputs.type, request.settings,
                                 request.inputs.stock.has_value());
    if (const Failure* failure = failureOf(solved)) return reportFailure(*failure, err);
    SolveResult& result = std::get<SolveResult>(solved);
    if (request.withinPercent) {
        result.cost = accuracyCost(result.rows.front().candidate.values, plan.problem,
                                   request.settings, *request.withinPercent);
    }
    if (request.simulate) {
        const Result<> simulated =
            simulateRows(result, request.simTimeoutSeconds, request.plot.has_value(), signals);
        if (const Failure* failure = failureOf(simulated)) return reportFailure(*failure, err);
    }
    std::string picture;  // for this terminal, after the lines
    if (request.plot) {
        const Result<> drawn =
            plotInto(*request.plot, plotHere, picture, [&](const PlotPlace& place) {
                return solvedPlotOf(result, place, request.simTimeoutSeconds, signals);
            });
        if (const Failure* failure = failureOf(drawn)) return reportFailure(*failure, err);
    }
    if (int status = signals.endingStatus()) return status;

    // Everything for standard output is gathered first, so that a fault leaves it untouched.
    std::string standardOutput;
    if (request.netlist) {
        auto written = writeNetlist(*request.netlist, rowNetlist(result, 0), standardOutput);
        if (const Failure* failure = failureOf(written)) return reportFailure(*failure, err);
    }
    if (request.bom) {
        auto written = writeFileOrKeep(*request.bom, billOfMaterials(result), standardOutput);
        if (const Failure* failure = failureOf(written)) return reportFailure(*failure, err);
    }
    if (request.format == RowFormat::json) {
        standardOutput += solveJson(result);
    } else if (request.format == RowFormat::csv) {
        standardOutput += solveCsv(result);
    } else if (request.netlist != "-" && request.bom != "-") {
        standardOutput += escapedLines(solveText(result));
    }
    out << standardOutput + picture;
    return exitStatus::designDone;
}

CommandRun declareSolve(OptionTable& table) {
    auto request = std::make_shared<SolveRequest>();
    auto texts = std::make_shared<SolveTexts>();
    texts->inputs.design.tolerance = "5";  // the E24 values most people stock
    declareDesignWord(table, "solve", texts->inputs.design.type);
    declareValue(table, "--frequency", "HZ", "the frequency of operation in hertz", Unit::hertz,
                 texts->inputs.design.frequency);
    declareValue(table, "--supply", "VOLTS",
                 "the supply voltage of each rail (of the one with --single-supply)", Unit::volt,
                 texts->inputs.design.supply);
    declareTolerance(table, "5", texts->inputs.design.tolerance);
    declareAboveZero(table, "--cap", {"VALUE", "a capacitance in farads", Unit::farad},
                     "the one C1 you have (10n)", request->inputs.capacitorFarads);
    table.value("--cap-series", "E6|E12|E24", "C1 from this series (E6 unless given)",
                texts->inputs.capSeries);
    table.value("--r-range", "MIN..MAX",
                "every resistor within it, such as 10k..470k (the whole table unless given)",
                resistorRange(request->inputs.resistorRange));
    table.value("--stock", "FILE|-", "only the values of FILE, a line each (4.7k 3, R 10k, C 150n)",
                request->stockFile, ValueKind::path);
    declarePartOptions(table, request->part);
    table.flag("--single-supply", "the op-amp from 0 V to the supply, R3 split into R3a and R3b",
               request->inputs.singleSupply);
    table.percent("--duty",
                  "the share of each period the output is high, 5 to 95: two diodes steer C1", 5,
                  95, request->inputs.dutyPercent);
    table.value("--diode", "1N4148|BAT54",
                "the steering diodes: 1N4148 (0.6 V, the default) or BAT54 (0.3 V)",
                texts->inputs.diode);
    table.count("--top", "the candidates shown, 1 to 100 (5 unless given)", 1, 100,
                request->settings.top);
    table.percent("--within", "the cheapest tolerance classes that keep the band within PCT", 0, 50,
                  request->withinPercent);
    table.percent("--opamp-spread",
                  "the op-amp's figures drawn within PCT of typical (30 unless given)", 0, 90,
                  request->inputs.opampSpreadPercent);
    declareMonteCarlo(table, "4000", texts->spread);
    declareRowFormat(table, request->format);
    table.flag("--simulate", "simulate every candidate shown in ngspice", request->simulate);
    declareTimeLimit(table, request->simTimeoutSeconds);
    table.value("--bom", "FILE.csv|-", "the best one's bill of materials", request->bom,
                ValueKind::path);
    table.value("--netlist", "FILE|-", "the best one's netlist", request->netlist, ValueKind::path);
    table.value("--plot", "FILE|-",
                "the best one's waveform into FILE.svg or FILE.png, or in this terminal",
                request->plot, ValueKind::path);
    declareTablesDir(table, request->tablesDir);
    table.then([texts, request] { return checked(*texts, *request); });
    return [request](std::ostream& out, std::ostream& err) { return runSolve(*request, out, err); };
}

}  // namespace

Command solveCommand() {
    return {"solve", "the stock values whose boards land nearest the frequency", declareSolve};
}

}  // namespace astable
