#include "design/design_output.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>

#include "calc/standard_values.h"
#include "circuit/circuit_lines.h"
#include "display/value_panel.h"
#include "os/utf8.h"

namespace astable {
namespace {

template <class Real>
std::string shortestJson(Real x) {
    if (std::isnan(x)) return "\"nan\"";
    if (std::isinf(x)) return x > 0 ? "\"inf\"" : "\"-inf\"";
    std::array<char, 32> digits{};
    auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), x);
    return std::string(digits.data(), end);
}

std::vector<std::string> panelLines(const DesignState& state) {
    std::vector<std::string> lines;
    for (const PanelRow& row : panelRows(state)) lines.push_back(toUtf8(panelText(row)));
    return lines;
}

std::string jsonTexts(const std::vector<std::string>& texts) {
    if (texts.empty()) return "[]";
    std::string list = "[\n";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        list += "    " + jsonText(texts[i]) + (i + 1 < texts.size() ? ",\n" : "\n");
    }
    return list + "  ]";
}

using JsonMembers = std::vector<std::pair<std::string, std::string>>;

// An object of members already in JSON, a member a line, `indent` blanks before each. The
// members' names are plain identifiers that need no escapes.
std::string jsonObject(const JsonMembers& members, int indent) {
    std::size_t size = 4 + static_cast<std::size_t>(indent);
    for (const auto& [name, value] : members) size += name.size() + value.size() + indent + 6;
    std::string object;
    object.reserve(size);
    object += '{';
    for (const auto& [name, value] : members) {
        object += object.size() > 1 ? ",\n" : "\n";
        object.append(static_cast<std::size_t>(indent), ' ');
        object += '"';
        object += name;
        object += "\": ";
        object += value;
    }
    object += '\n';
    object.append(static_cast<std::size_t>(indent - 2), ' ');
    object += '}';
    return object;
}

std::string tableR1Json(const TableR1& r1, int indent) {
    return jsonObject(
        {{"r1Ohms", jsonDouble(r1.r1Ohms)}, {"frequencyHz", jsonDouble(r1.frequencyHz)}}, indent);
}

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

std::string simulationJson(const Simulation& simulation, double modelHz) {
    const SimulationResult& r = simulation.result;
    return jsonObject(
        {
            {"frequencyHz", jsonDouble(r.frequencyHz)},
            {"dutyPercent", jsonDouble(r.dutyPercent)},
            {"outputVpp", jsonDouble(r.outputVpp)},
            {"periods", std::to_string(r.periods)},
            {"modelDifferencePercent", jsonDouble(percentFromModel(r.frequencyHz, modelHz))},
            {"engine", jsonText(simulation.engine)},
        },
        4);
}

std::string cornerJson(const Corner& corner, int indent) {
    return jsonObject({{"r1", std::to_string(corner.r1)},
                       {"c1", std::to_string(corner.c1)},
                       {"r2", std::to_string(corner.r2)},
                       {"r3", std::to_string(corner.r3)}},
                      indent);
}

std::string spreadJson(const SpreadReport& spread) {
    const SpreadStatistics& s = spread.statistics;
    JsonMembers members = {
        {"resistorTolerancePercent", jsonDouble(spread.tolerances.resistorPercent)},
        {"capacitorTolerancePercent", jsonDouble(spread.tolerances.capacitorPercent)},
        {"samples", std::to_string(spread.settings.samples)},
        {"seed", std::to_string(spread.settings.seed)},
        {"worstLowHz", jsonDouble(spread.worst.low.frequencyHz)},
        {"worstHighHz", jsonDouble(spread.worst.high.frequencyHz)},
        {"worstLowCorner", cornerJson(spread.worst.low.corner, 6)},
        {"worstHighCorner", cornerJson(spread.worst.high.corner, 6)},
        {"meanHz", jsonDouble(s.meanHz)},
        {"stdDevHz", jsonDouble(s.stdDevHz)},
        {"p00135Hz", jsonDouble(s.p00135Hz)},
        {"p99865Hz", jsonDouble(s.p99865Hz)},
        {"within1Percent", jsonDouble(s.within1Percent)},
        {"within2Percent", jsonDouble(s.within2Percent)},
        {"within5Percent", jsonDouble(s.within5Percent)},
    };
    if (!spread.simulated.empty()) {
        std::string list = "[";
        for (const SimulatedCorner& corner : spread.simulated) {
            list += (list.size() > 1 ? ",\n" : "\n") + std::string(6, ' ') +
                    jsonObject({{"corner", cornerJson(corner.corner, 10)},
                                {"frequencyHz", jsonDouble(corner.frequencyHz)}},
                               8);
        }
        members.push_back({"simulatedCorners", list + "\n    ]"});
    }
    return jsonObject(members, 4);
}

std::string chosenPartJson(const ChosenPart& chosen) {
    const bool own = chosen.designersOwn;
    return jsonObject(
        {
            {"name", jsonText(chosen.part.name)},
            {"library", jsonText(chosen.library.string())},
            {"outputLimitFrom", jsonText(own ? "swing table" : "slew rate and headroom")},
            {"supplyRangeFrom", jsonText(own ? "designer" : "library")},
            {"figuresFrom", jsonText(own ? "built-in" : "library")},
        },
        4);
}

}  // namespace

std::vector<std::string> designWarnings(const DesignReport& report) {
    std::vector<std::string> warnings = beyondTableWarnings(report.state);
    warnings.insert(warnings.end(), report.partWarnings.begin(), report.partWarnings.end());
    return warnings;
}

std::string jsonReal(float x) { return shortestJson(x); }
std::string jsonDouble(double x) { return shortestJson(x); }
std::string jsonText(const std::string& text) {
    // As JSON writers do: the quote, the backslash and the control characters escaped, UTF-8 as
    // it is; but a byte that is no part of a valid UTF-8 character (a file name's, an engine's
    // output's) is U+FFFD, for a JSON text is UTF-8.
    auto plain = [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return c != '"' && c != '\\' && byte >= 0x20 && byte < 0x80;
    };
    std::string json;
    json.reserve(text.size() + 2);
    json += '"';
    if (std::all_of(text.begin(), text.end(), plain)) return json.append(text) += '"';
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Step step = decodeUtf8(text, at);
        const std::size_t from = at;
        at += step.length;
        if (!step.codePoint) {
            appendUtf8(json, U'\uFFFD');
            continue;
        }
        switch (*step.codePoint) {
            case '"':
                json += "\\\"";
                break;
            case '\\':
                json += "\\\\";
                break;
            case '\b':
                json += "\\b";
                break;
            case '\f':
                json += "\\f";
                break;
            case '\n':
                json += "\\n";
                break;
            case '\r':
                json += "\\r";
                break;
            case '\t':
                json += "\\t";
                break;
            default:
                if (*step.codePoint < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x",
                                  static_cast<unsigned>(*step.codePoint));
                    json += escaped;
                } else {
                    json.append(text, from, step.length);
                }
        }
    }
    return json + '"';
}

std::vector<std::string> designText(const DesignReport& report) {
    std::vector<std::string> lines = panelLines(report.state);
    for (const std::string& line : beyondTableWarnings(report.state)) lines.push_back(line);
    for (const std::string& line : circuitLines(report.asBuilt.circuit, report.asBuilt.trim)) {
        lines.push_back(toUtf8(line));
    }
    lines.insert(lines.end(), report.partWarnings.begin(), report.partWarnings.end());
    if (report.simulation) {
        const SimulationResult& r = report.simulation->result;
        lines.push_back(simulationLine(r.frequencyHz, r.dutyPercent, r.outputVpp,
                                       report.asBuilt.circuit.frequencyHz));
    }
    if (report.spread) {
        const SpreadReport& spread = *report.spread;
        lines.push_back(spreadLine(spread.tolerances, spread.worst, spread.statistics,
                                   report.state.frequencyHz));
        if (spread.simulated.size() == 3) {
            lines.push_back(simulatedCornersLine(spread.simulated[1].frequencyHz,
                                                 spread.simulated[2].frequencyHz, spread.worst));
        }
    }
    return lines;
}

std::string designJson(const DesignReport& report) {
    const DesignState& state = report.state;
    JsonMembers members = {
        {"menuSelection", jsonText(state.menuSelection)},
        // The record holds a bool; the JSON shows the flag as text, "TRUE" or empty.
        {"returnToMenu", jsonText(state.returnToMenu ? "TRUE" : "")},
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
        {"supplyMinVolts", jsonReal(report.range.minVolts)},
        {"supplyMaxVolts", jsonReal(report.range.maxVolts)},
        {"table", jsonText(tableForTolerance(state.tolerancePercent).fileName)},
        {"panel", jsonTexts(panelLines(state))},
        {"warnings", jsonTexts(designWarnings(report))},
        {"circuit", circuitJson(report.asBuilt)},
    };
    if (report.simulation) {
        members.push_back(
            {"simulation", simulationJson(*report.simulation, report.asBuilt.circuit.frequencyHz)});
    }
    if (report.spread) members.push_back({"spread", spreadJson(*report.spread)});
    if (report.chosenPart) members.push_back({"part", chosenPartJson(*report.chosenPart)});
    return jsonObject(members, 2) + "\n";
}

}  // namespace astable
