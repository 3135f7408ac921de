#include "cli/design_command.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "calc/calculation.h"
#include "calc/standard_values.h"
#include "cli/command_line.h"
#include "circuit/circuit_lines.h"
#include "cli/tables_dir.h"
#include "common/exit_status.h"
#include "display/schematic.h"
#include "display/summary.h"
#include "display/value_panel.h"
#include "edge/png_writer.h"
#include "edge/report.h"
#include "edge/utf8.h"
#include "entry/checks.h"
#include "screen/console.h"
#include "screen/numbers.h"

namespace astable {
namespace {

// The arguments of one `design` run, as texts.
struct DesignRequest {
    DesignType type = DesignType::bipolar;
    std::string frequency;
    std::string output;
    std::string supply;
    std::optional<std::string> tolerance;
    bool json = false;
    std::optional<std::string> png;
    std::optional<std::string> tablesDir;
};

// The request, or a one-line reason naming the option that is wrong or missing.
std::variant<DesignRequest, std::string> parseDesignArguments(
    const std::vector<std::string>& arguments) {
    DesignRequest request;
    std::optional<std::string> type, frequency, output, supply;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        auto value = [&](std::optional<std::string>& into) {
            return takeValue(arguments, i, into);
        };
        auto path = [&](std::optional<std::string>& into) {
            return takePath(arguments, i, into);
        };
        std::optional<std::string> problem;
        if (argument == "--frequency") {
            problem = value(frequency);
        } else if (argument == "--output") {
            problem = value(output);
        } else if (argument == "--supply") {
            problem = value(supply);
        } else if (argument == "--tolerance") {
            problem = value(request.tolerance);
        } else if (argument == "--png") {
            problem = path(request.png);
        } else if (argument == "--tables") {
            problem = path(request.tablesDir);
        } else if (argument == "--json") {
            problem = takeFlag(argument, request.json);
        } else if (argument.starts_with("-")) {
            problem = "unknown design option " + argument;
        } else if (type) {
            problem = "design takes one design, bipolar or bifet, not also " + argument;
        } else if (argument == "bipolar" || argument == "bifet") {
            type = argument;
        } else {
            problem = "unknown design " + argument + ": use bipolar or bifet";
        }
        if (problem) return *problem;
    }
    if (!type) return std::string("design needs bipolar or bifet");
    if (!frequency) return std::string("design needs --frequency HZ");
    if (!output) return std::string("design needs --output VPP");
    if (!supply) return std::string("design needs --supply VOLTS");
    request.type = *type == "bipolar" ? DesignType::bipolar : DesignType::bifet;
    request.frequency = *frequency;
    request.output = *output;
    request.supply = *supply;
    return request;
}

// An argument's value as the dialogue stores a typed one.
float valueOf(const std::string& text) { return toSingle(toNumber(text)); }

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
        {"--frequency", &request.frequency},
        {"--output", &request.output},
        {"--supply", &request.supply},
        {"--tolerance", request.tolerance ? &*request.tolerance : nullptr},
    };
    for (const auto& [option, text] : values) {
        if (!text) continue;
        const std::size_t start = ignoredTextStart(*text);
        if (start == std::string::npos) continue;
        reportWarning(std::string(option) + " \"" + *text + "\" reads as " +
                          quotedNumber(valueOf(*text)) +
                          " (the dialogue ignores the text from \"" +
                          std::string(characterAt(*text, start)) + "\")",
                      err);
    }
}

struct Refused {
    const char* step;  // "frequency", "output" or "supply"
    Refusal refusal;
};

// The values of the request stored and checked as the dialogue stores and checks them, in its
// order. Sets `range` to the supply range once the output is accepted.
std::optional<Refused> enterValues(const DesignRequest& request, DesignState& state,
                                   SupplyRange& range) {
    state.menuSelection = request.type == DesignType::bipolar ? "1" : "2";
    state.frequencyHz = valueOf(request.frequency);
    if (auto refusal = acceptFrequency(state, request.type)) return Refused{"frequency", *refusal};
    state.outputVpp = valueOf(request.output);
    if (auto refusal = checkOutput(request.type, state.outputVpp, state.maxOutputVpp)) {
        return Refused{"output", *refusal};
    }
    range = supplyRangeFor(state.amplifierPart, state.outputVpp);
    state.supplyVolts = valueOf(request.supply);
    if (auto refusal = checkSupply(state.supplyVolts, range)) return Refused{"supply", *refusal};
    state.tolerancePercent = request.tolerance ? valueOf(*request.tolerance) : 0;
    return std::nullopt;
}

// The panel's eight lines as UTF-8, from the values before the summary's rescaling.
std::vector<std::string> panelLines(const DesignState& state) {
    std::vector<std::string> lines;
    for (const PanelRow& row : panelRows(state)) lines.push_back(toUtf8(panelText(row)));
    return lines;
}

std::string jsonText(const std::string& text) { return nlohmann::json(text).dump(); }

std::string jsonTexts(const std::vector<std::string>& texts) {
    if (texts.empty()) return "[]";
    std::string list = "[\n";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        list += "    " + jsonText(texts[i]) + (i + 1 < texts.size() ? ",\n" : "\n");
    }
    return list + "  ]";
}

using JsonMembers = std::vector<std::pair<std::string, std::string>>;

// An object of members already in JSON, a member a line, `indent` blanks before each.
std::string jsonObject(const JsonMembers& members, int indent) {
    std::string object = "{";
    for (const auto& [name, value] : members) {
        object += (object.size() > 1 ? ",\n" : "\n") + std::string(indent, ' ') + jsonText(name) +
                  ": " + value;
    }
    return object + "\n" + std::string(indent - 2, ' ') + "}";
}

std::string tableR1Json(const TableR1& r1, int indent) {
    return jsonObject({{"r1Ohms", jsonDouble(r1.r1Ohms)}, {"frequencyHz", jsonDouble(r1.frequencyHz)}},
                      indent);
}

// The circuit as built, as the "circuit" member of the design's object.
std::string circuitJson(const DesignAsBuilt& asBuilt) {
    const CircuitAsBuilt& c = asBuilt.circuit;
    const R1Trim& trim = asBuilt.trim;
    const std::string trimJson = jsonObject(
        {
            {"r1Ohms", jsonDouble(trim.r1Ohms)},
            {"frequencyHz", jsonDouble(trim.frequencyHz)},
            {"errorPercent", jsonDouble(trim.errorPercent)},
            {"beyondTable", trim.beyondTable ? "true" : "false"},
            {"below", tableR1Json(trim.below, 8)},
            {"above", tableR1Json(trim.above, 8)},
        },
        6);
    return jsonObject(
        {
            {"beta", jsonDouble(c.beta)},
            {"saturationVolts", jsonDouble(c.saturationVolts)},
            {"idealFrequencyHz", jsonDouble(c.idealFrequencyHz)},
            {"frequencyHz", jsonDouble(c.frequencyHz)},
            {"errorPercent", jsonDouble(c.errorPercent)},
            {"dutyPercent", jsonDouble(c.dutyPercent)},
            {"outputVpp", jsonDouble(c.outputVpp)},
            {"edgeDelaySeconds", jsonDouble(c.edgeDelaySeconds)},
            {"unroundedFrequencyHz", jsonDouble(c.unroundedFrequencyHz)},
            {"trim", trimJson},
        },
        4);
}

// The whole design as one JSON object, a member a line, in the order of DesignState, then the
// circuit as built.
std::string designJson(const DesignState& state, SupplyRange range, const StandardTable& table,
                       const DesignAsBuilt& asBuilt) {
    const JsonMembers members = {
        {"menuSelection", jsonText(state.menuSelection)},
        {"returnToMenu", jsonText(state.returnToMenu)},
        {"frequencyHz", jsonReal(state.frequencyHz)},
        {"amplifierPart", jsonText(state.amplifierPart)},
        {"maxOutputVpp", jsonReal(state.maxOutputVpp)},
        {"outputVpp", jsonReal(state.outputVpp)},
        {"supplyVolts", jsonReal(state.supplyVolts)},
        {"tolerancePercent", jsonReal(state.tolerancePercent)},
        {"capacitorFarads", jsonReal(state.capacitorFarads)},
        {"r1Ohms", jsonReal(state.r1Ohms)},
        {"r2Ohms", jsonReal(state.r2Ohms)},
        {"r3Ohms", jsonReal(state.r3Ohms)},
        {"r1Standard", jsonReal(state.r1Standard)},
        {"r2Standard", jsonReal(state.r2Standard)},
        {"r3Standard", jsonReal(state.r3Standard)},
        {"r1BeyondTable", state.r1BeyondTable ? "true" : "false"},
        {"r2BeyondTable", state.r2BeyondTable ? "true" : "false"},
        {"r3BeyondTable", state.r3BeyondTable ? "true" : "false"},
        {"supplyMinVolts", jsonReal(range.minVolts)},
        {"supplyMaxVolts", jsonReal(range.maxVolts)},
        {"table", jsonText(table.fileName)},
        {"panel", jsonTexts(panelLines(state))},
        {"warnings", jsonTexts(beyondTableWarnings(state))},
        {"circuit", circuitJson(asBuilt)},
    };
    return jsonObject(members, 2) + "\n";
}

// A device for the result screen alone: keeps the screen of each wait for a line and answers
// every key with Enter.
class FinalPromptDevice : public Device {
public:
    Key nextKey(const Screen& screen, bool lineStart) override {
        if (lineStart) shown = screen;
        return {Key::Kind::enter, 0};
    }
    void bell() override {}
    Screen shown;
};

}  // namespace

namespace {

template <class Real>
std::string shortestJson(Real x) {
    if (std::isnan(x)) return "\"nan\"";
    if (std::isinf(x)) return x > 0 ? "\"inf\"" : "\"-inf\"";
    std::array<char, 32> digits{};
    auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), x);
    return std::string(digits.data(), end);
}

}  // namespace

std::string jsonReal(float x) { return shortestJson(x); }
std::string jsonDouble(double x) { return shortestJson(x); }

Screen resultScreenOf(const DesignState& state, const std::filesystem::path& tablesDir) {
    DesignState shown = state;
    FinalPromptDevice device;
    Console console(device);
    drawSchematic(shown, console);
    showDesignSummary(shown, console, tablesDir);
    return device.shown;
}

int runDesignCommand(const std::vector<std::string>& arguments, std::ostream& out,
                     std::ostream& err) {
    auto parsed = parseDesignArguments(arguments);
    if (auto* reason = std::get_if<std::string>(&parsed)) {
        return reportFailure({*reason}, err);
    }
    const DesignRequest& request = std::get<DesignRequest>(parsed);
    warnOfIgnoredText(request, err);

    DesignState state;
    SupplyRange range{};
    if (std::optional<Refused> refusal = enterValues(request, state, range)) {
        if (request.json) {
            out << "{\"refused\": " << jsonText(refusal->step)
                << ", \"message\": " << jsonText(refusal->refusal.oneLine()) << "}\n";
        } else {
            err << refusal->refusal.oneLine() << '\n';
        }
        return exitStatus::refused;
    }

    auto found = findTablesDir(request.tablesDir);
    if (auto* failure = std::get_if<Failure>(&found)) return reportFailure(*failure, err);
    const std::filesystem::path& tablesDir = std::get<std::filesystem::path>(found);
    if (std::optional<TableFault> fault = computeAndRound(request.type, state, tablesDir)) {
        return reportFailure({"cannot use the " + std::to_string(fault->table.percent) +
                              "% resistor table " + fault->path.string() + ": " + fault->reason},
                             err);
    }
    const std::optional<DesignAsBuilt> asBuilt = designAsBuiltFrom(state, tablesDir);
    if (!asBuilt) return reportFailure({"cannot read the resistor table again in " + tablesDir.string()}, err);
    if (request.png && !writePng(resultScreenOf(state, tablesDir), *request.png)) {
        return reportFailure({"cannot write " + *request.png}, err);
    }
    if (request.json) {
        out << designJson(state, range, tableForTolerance(state.tolerancePercent), *asBuilt);
    } else {
        for (const std::string& line : panelLines(state)) out << line << '\n';
        for (const std::string& line : beyondTableWarnings(state)) out << line << '\n';
        for (const std::string& line : circuitLines(asBuilt->circuit, asBuilt->trim)) {
            out << toUtf8(line) << '\n';
        }
    }
    return exitStatus::designDone;
}

}  // namespace astable
