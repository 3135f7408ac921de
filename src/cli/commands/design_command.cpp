#include "cli/commands/design_command.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>
#include <variant>

#include "circuit/plot.h"
#include "circuit/text_values.h"
#include "cli/options/command_line.h"
#include "cli/options/design_options.h"
#include "cli/options/run_options.h"
#include "cli/output/plot_here.h"
#include "common/exit_status.h"
#include "common/json_writer.h"
#include "common/utf8_text.h"
#include "design/design_output.h"
#include "design/design_pictures.h"
#include "design/design_pipeline.h"
#include "design/design_spread.h"
#include "design/engines.h"
#include "design/tables_dir.h"
#include "display/schematic.h"
#include "display/summary.h"
#include "entry/checks.h"
#include "os/files.h"
#include "os/png_writer.h"
#include "os/report.h"
#include "os/session_signals.h"
#include "screen/console.h"
#include "screen/numbers.h"

namespace astable {
namespace {

// The arguments of one `design` run, as texts.
struct DesignRequest {
    DesignInputs inputs;
    bool json = false;
    std::optional<std::string> png;
    std::optional<std::string> tablesDir;
    std::optional<std::string> netlist;  // a file, or "-" for standard output
    bool simulate = false;
    double simTimeoutSeconds = 30;
    std::optional<std::string> plot;  // FILE.svg, FILE.png, or "-" for this terminal
    std::optional<SpreadSettings> spread;
    PartOptions part;  // --part NAME of the parts library, --parts FILE in place of the installed
};

// Whether `path` ends with `suffix`, in any case.
bool endsWith(const std::string& path, std::string_view suffix) {
    if (path.size() < suffix.size()) return false;
    return std::equal(suffix.begin(), suffix.end(), path.end() - static_cast<long>(suffix.size()),
                      [](char a, char b) { return std::tolower(a) == std::tolower(b); });
}

// Fails on a combination of options that cannot work together.
Result<> clashOf(const DesignRequest& request) {
    if (request.netlist == "-" && request.json) {
        return Failure{"--netlist - and --json cannot both write to standard output"};
    }
    if (request.netlist == "-" && request.plot == "-") {
        return Failure{"--netlist - and --plot - cannot both write to standard output"};
    }
    // The netlist on standard output stands in place of the lines, so the simulation's would be
    // lost.
    if (request.netlist == "-" && request.simulate) {
        return Failure{"--netlist - and --simulate cannot both write to standard output"};
    }
    if (request.json && request.plot == "-") {
        return Failure{"--json and --plot - cannot both write to standard output"};
    }
    if (request.plot && *request.plot != "-" && !endsWith(*request.plot, ".svg") &&
        !endsWith(*request.plot, ".png")) {
        return Failure{"--plot " + *request.plot +
                       ": the file must end in .svg or .png (or be - for "
                       "this terminal)"};
    }
    return {};
}

// The request, or the failure naming the option that is wrong or missing.
Result<DesignRequest> parseDesignArguments(const std::vector<std::string>& arguments) {
    DesignRequest request;
    DesignInputTexts inputs;
    std::optional<std::string> simTimeout;
    SpreadOptions spread;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        auto value = [&](std::optional<std::string>& into) {
            return takeValue(arguments, i, into);
        };
        auto path = [&](std::optional<std::string>& into) { return takePath(arguments, i, into); };
        Result<> taken;
        if (argument == "--png") {
            taken = path(request.png);
        } else if (argument == "--tables") {
            taken = path(request.tablesDir);
        } else if (argument == "--json") {
            taken = takeFlag(argument, request.json);
        } else if (argument == "--netlist") {
            taken = path(request.netlist);
        } else if (argument == "--simulate") {
            taken = takeFlag(argument, request.simulate);
        } else if (argument == "--sim-timeout") {
            taken = value(simTimeout);
        } else if (argument == "--plot") {
            taken = path(request.plot);
        } else if (auto designInput = takeDesignInput("design", arguments, i, inputs)) {
            taken = *designInput;
        } else if (auto spreadOption = takeSpreadOption(arguments, i, spread)) {
            taken = *spreadOption;
        } else if (auto partOption = takePartOption(arguments, i, request.part)) {
            taken = *partOption;
        } else {
            taken = Failure{"unknown design option " + argument};
        }
        if (const Failure* failure = failureOf(taken)) return *failure;
    }
    auto entered = designInputsOf("design", inputs);
    if (const Failure* failure = failureOf(entered)) return *failure;
    request.inputs = std::get<DesignInputs>(entered);
    if (simTimeout) {
        auto seconds = timeLimitOf(*simTimeout);
        if (const Failure* failure = failureOf(seconds)) return *failure;
        request.simTimeoutSeconds = std::get<double>(seconds);
    }
    auto settings = spreadSettingsOf(spread);
    if (const Failure* failure = failureOf(settings)) return *failure;
    if (spread.spread) request.spread = std::get<SpreadSettings>(settings);
    const Result<> clash = clashOf(request);
    if (const Failure* failure = failureOf(clash)) return *failure;
    return request;
}

// The character (UTF-8) that starts at `start` of `text`.
std::string_view characterAt(std::string_view text, std::size_t start) {
    std::size_t end = start + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    return text.substr(start, end - start);
}

// Warns of each value whose text goes on past the number that the dialogue's rule reads, which
// would otherwise pass unnoticed: "--frequency 1,000" is 1 Hz.
void warnOfIgnoredText(const DesignRequest& request, std::ostream& err) {
    const std::pair<const char*, const std::string*> values[] = {
        {"--frequency", &request.inputs.frequency},
        {"--output", &request.inputs.output},
        {"--supply", &request.inputs.supply},
        {"--tolerance", request.inputs.tolerance ? &*request.inputs.tolerance : nullptr},
    };
    for (const auto& [option, text] : values) {
        if (!text) continue;
        const std::size_t start = ignoredTextStart(*text);
        if (start == std::string::npos) continue;
        reportWarning(std::string(option) + " \"" + *text + "\" reads as " +
                          quotedNumber(valueOf(*text)) + " (the dialogue ignores the text from \"" +
                          std::string(characterAt(*text, start)) + "\")",
                      err);
    }
}

// Where the picture of --plot goes: this terminal as it can show it, or a file by its ending.
PlotPlace placeOf(const std::string& plotPath) {
    if (plotPath == "-") {
        const PlotHere here = plotHere();
        return {here.terminal, here.columns, here.rows};
    }
    return {endsWith(plotPath, ".svg") ? PlotTerminal::svg : PlotTerminal::pngcairo};
}

}  // namespace

int runDesignCommand(const std::vector<std::string>& arguments, std::ostream& out,
                     std::ostream& err) {
    auto parsed = parseDesignArguments(arguments);
    if (const Failure* failure = failureOf(parsed)) return reportFailure(*failure, err);
    const DesignRequest& request = std::get<DesignRequest>(parsed);
    warnOfIgnoredText(request, err);

    DesignReport report{};
    auto chosen = chosenPartOf(request.part);
    if (auto* failure = std::get_if<Failure>(&chosen)) return reportFailure(*failure, err);
    report.chosenPart = std::get<std::optional<ChosenPart>>(chosen);
    DesignState& state = report.state;
    if (std::optional<Refused> refusal = enterValues(request.inputs, report)) {
        if (request.json) {
            std::string text;
            JsonWriter(text, spacedJson)
                .openObject()
                .member("refused", refusal->step)
                .member("message", refusal->refusal.oneLine())
                .closeDocument();
            out << text << '\n';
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
        auto written = writePng(resultScreenOf(state, report.asBuilt), *request.png);
        if (auto* failure = std::get_if<Failure>(&written)) return reportFailure(*failure, err);
    }
    // With a spread the plot is the histogram: no waveform is wanted.
    const bool waveform = request.plot && !request.spread;
    const NetlistInputs netlist = netlistOf(request.inputs.type, report, waveform);
    if (request.netlist) {
        const Result<std::string> text = spiceNetlist(netlist);
        if (const Failure* failure = failureOf(text)) return reportFailure(*failure, err);
        auto written =
            writeFileOrKeep(*request.netlist, std::get<std::string>(text), standardOutput);
        if (auto* failure = std::get_if<Failure>(&written)) return reportFailure(*failure, err);
    }
    // Ctrl-C or SIGTERM while an engine runs ends it and its folder before the program ends. A
    // run without engines keeps the default handlers, and its start-up the syscalls.
    std::optional<SessionSignals> signals;
    if (request.simulate || request.plot) signals.emplace();
    if (request.simulate) {
        std::vector<NetlistInputs> netlists = {netlist};
        if (report.spread) {
            for (const NetlistInputs& corner : cornerNetlists(netlist, state, *report.spread)) {
                netlists.push_back(corner);
            }
        }
        auto simulated = simulateEach(netlists, request.simTimeoutSeconds, waveform, *signals);
        if (auto* failure = std::get_if<Failure>(&simulated)) return reportFailure(*failure, err);
        const std::vector<Simulation>& simulations = std::get<std::vector<Simulation>>(simulated);
        report.simulation = simulations.front();
        if (report.spread) {
            const Corner corners[] = {
                {0, 0, 0, 0}, report.spread->worst.low.corner, report.spread->worst.high.corner};
            for (std::size_t i = 0; i < simulations.size(); ++i) {
                report.spread->simulated.push_back({corners[i], simulations[i].result.frequencyHz});
            }
        }
    }
    std::string picture;
    if (request.plot) {
        auto drawn = plotOf(report, request.inputs.type, placeOf(*request.plot),
                            request.simTimeoutSeconds, *signals);
        if (auto* failure = std::get_if<Failure>(&drawn)) return reportFailure(*failure, err);
        picture = std::get<std::string>(drawn);
        if (*request.plot != "-") {
            auto written = writeFileAtomically(*request.plot, picture);
            if (auto* failure = std::get_if<Failure>(&written)) return reportFailure(*failure, err);
        }
    }
    if (int status = signals ? signals->endingStatus() : 0) return status;

    if (request.json) {
        standardOutput += designJson(report);
    } else if (request.netlist != "-") {
        for (const std::string& line : designText(report)) {
            standardOutput += escapeControls(line) + "\n";
        }
    }
    if (request.plot == "-") standardOutput += picture;
    out << standardOutput;
    return exitStatus::designDone;
}

}  // namespace astable
