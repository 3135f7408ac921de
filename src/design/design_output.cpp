#include "design/design_output.h"

#include "calc/standard_values.h"
#include "circuit/circuit_lines.h"
#include "common/decimal.h"
#include "common/json_writer.h"
#include "display/value_panel.h"
#include "os/files.h"
#include "os/utf8.h"

namespace astable {
namespace {

std::vector<std::string> panelLines(const DesignState& state) {
    const std::array<PanelRow, 8> rows = panelRows(state);
    std::vector<std::string> lines;
    lines.reserve(rows.size());
    for (const PanelRow& row : rows) lines.push_back(toUtf8(panelText(row)));
    return lines;
}

void writeTexts(JsonWriter& json, std::string_view name, const std::vector<std::string>& texts) {
    json.name(name).openArray();
    for (const std::string& text : texts) json.value(text);
    json.closeArray();
}

void writeTableR1(JsonWriter& json, std::string_view name, const TableR1& r1) {
    json.name(name).openObject();
    json.member("r1Ohms", r1.r1Ohms).member("frequencyHz", r1.frequencyHz).closeObject();
}

}  // namespace

void writeCircuitMember(JsonWriter& json, const DesignAsBuilt& asBuilt) {
    const CircuitAsBuilt& c = asBuilt.circuit;
    const R1Trim& trim = asBuilt.trim;
    json.name("circuit").openObject();
    json.member("beta", c.beta)
        .member("saturationVolts", c.saturationVolts)
        .member("saturationLowVolts", c.saturationLowVolts)
        .member("idealFrequencyHz", c.idealFrequencyHz)
        .member("frequencyHz", c.frequencyHz)
        .member("errorPercent", c.errorPercent)
        .member("dutyPercent", c.dutyPercent)
        .member("outputVpp", c.outputVpp)
        .member("edgeDelaySeconds", c.edgeDelaySeconds)
        .member("risingEdgeDelaySeconds", c.risingEdgeDelaySeconds)
        .member("fallingEdgeDelaySeconds", c.fallingEdgeDelaySeconds)
        .member("unroundedFrequencyHz", c.unroundedFrequencyHz)
        .member("regime", c.regime == Regime::square ? "square" : "triangle")
        .member("loopGain", c.loopGain)
        .member("oscillates", c.oscillates);
    if (!c.oscillates) json.member("reason", oscillationReason(c));
    // A circuit that may not oscillate has no frequency to trim to.
    if (c.oscillates) {
        writeTrimMember(json, trim);
    } else {
        json.name("trim").null();
    }
    json.closeObject();
}

void writeTrimMember(JsonWriter& json, const R1Trim& trim) {
    json.name("trim").openObject();
    json.member("r1Ohms", trim.r1Ohms)
        .member("frequencyHz", trim.frequencyHz)
        .member("errorPercent", trim.errorPercent)
        .member("beyondTable", trim.beyondTable);
    writeTableR1(json, "below", trim.below);
    writeTableR1(json, "above", trim.above);
    json.closeObject();
}

void writeSimulationMember(JsonWriter& json, const Simulation& simulation, double modelHz) {
    const SimulationResult& r = simulation.result;
    json.name("simulation").openObject();
    json.member("frequencyHz", r.frequencyHz)
        .member("dutyPercent", r.dutyPercent)
        .member("outputVpp", r.outputVpp)
        .member("periods", r.periods)
        .member("modelDifferencePercent", percentFromModel(r.frequencyHz, modelHz))
        .member("engine", simulation.engine)
        .closeObject();
}

namespace {

void writeCorner(JsonWriter& json, std::string_view name, const Corner& corner) {
    json.name(name).openObject();
    json.member("r1", corner.r1).member("c1", corner.c1).member("r2", corner.r2);
    json.member("r3", corner.r3).member("opAmp", corner.opAmp).closeObject();
}

void writeChosenPart(JsonWriter& json, const ChosenPart& chosen) {
    const bool own = chosen.designersOwn;
    json.name("part").openObject();
    json.member("name", chosen.part.name)
        .member("library", chosen.library.string())
        .member("outputLimitFrom", own ? "swing table" : "slew rate and headroom")
        .member("supplyRangeFrom", own ? "designer" : "library")
        .member("figuresFrom", own ? "built-in" : "library")
        .closeObject();
}

}  // namespace

void writeSpread(JsonWriter& json, const SpreadReport& spread) {
    const SpreadStatistics& s = spread.statistics;
    json.name("spread").openObject();
    json.member("resistorTolerancePercent", spread.tolerances.resistorPercent)
        .member("capacitorTolerancePercent", spread.tolerances.capacitorPercent)
        .member("distribution", distributionName(spread.settings.distribution))
        .member("samples", spread.settings.samples)
        .member("seed", spread.settings.seed)
        .member("worstLowHz", spread.worst.low.frequencyHz)
        .member("worstHighHz", spread.worst.high.frequencyHz);
    writeCorner(json, "worstLowCorner", spread.worst.low.corner);
    writeCorner(json, "worstHighCorner", spread.worst.high.corner);
    json.member("meanHz", s.meanHz)
        .member("stdDevHz", s.stdDevHz)
        .member("p00135Hz", s.p00135Hz)
        .member("p99865Hz", s.p99865Hz)
        .member("within1Percent", s.within1Percent)
        .member("within2Percent", s.within2Percent)
        .member("within5Percent", s.within5Percent);
    if (!spread.simulated.empty()) {
        json.name("simulatedCorners").openArray();
        for (const SimulatedCorner& corner : spread.simulated) {
            json.openObject();
            writeCorner(json, "corner", corner.corner);
            json.member("frequencyHz", corner.frequencyHz).closeObject();
        }
        json.closeArray();
    }
    json.closeObject();
}

std::vector<std::string> designWarnings(const DesignReport& report) {
    std::vector<std::string> warnings = beyondTableWarnings(report.state);
    for (const std::string& line : circuitWarnings(report.asBuilt.circuit)) {
        warnings.push_back(toUtf8(line));
    }
    const auto swing = swingWarning(report.asBuilt.circuit, report.state.outputVpp);
    if (swing) warnings.push_back(*swing);
    warnings.insert(warnings.end(), report.partWarnings.begin(), report.partWarnings.end());
    if (report.speedWarning) warnings.push_back(*report.speedWarning);
    return warnings;
}

std::vector<std::string> designText(const DesignReport& report) {
    std::vector<std::string> lines = panelLines(report.state);
    for (const std::string& line : beyondTableWarnings(report.state)) lines.push_back(line);
    for (const std::string& line : circuitLines(report.asBuilt.circuit, report.asBuilt.trim)) {
        lines.push_back(toUtf8(line));
    }
    const CircuitAsBuilt& circuit = report.asBuilt.circuit;
    for (const auto& line : {swingLine(circuit), swingWarning(circuit, report.state.outputVpp)}) {
        if (line) lines.push_back(*line);
    }
    lines.insert(lines.end(), report.partWarnings.begin(), report.partWarnings.end());
    if (report.speedWarning) lines.push_back(*report.speedWarning);
    if (report.simulation) {
        const SimulationResult& r = report.simulation->result;
        lines.push_back(simulationLine(r.frequencyHz, r.dutyPercent, r.outputVpp,
                                       report.asBuilt.circuit.frequencyHz));
    }
    if (report.spread) {
        const SpreadReport& spread = *report.spread;
        lines.push_back(spreadLine(spread.tolerances, spread.worst, spread.statistics,
                                   widenedDecimal(report.state.frequencyHz)));
        if (spread.simulated.size() == 3) {
            lines.push_back(simulatedCornersLine(spread.simulated[1].frequencyHz,
                                                 spread.simulated[2].frequencyHz, spread.worst));
        }
    }
    return lines;
}

void writeDesignMembers(JsonWriter& json, const DesignReport& report) {
    const DesignState& state = report.state;
    json.member("menuSelection", state.menuSelection)
        // The record holds a bool; the JSON shows the flag as text, "TRUE" or empty.
        .member("returnToMenu", state.returnToMenu ? "TRUE" : "")
        .member("frequencyHz", state.frequencyHz)
        .member("amplifierPart", state.amplifierPart)
        .member("maxOutputVpp", state.maxOutputVpp)
        .member("outputVpp", state.outputVpp)
        .member("supplyVolts", state.supplyVolts)
        .member("tolerancePercent", state.tolerancePercent)
        .member("capacitorFarads", state.capacitorFarads)
        .member("r1Ohms", state.r1Ohms)
        .member("r2Ohms", state.r2Ohms)
        .member("r3Ohms", state.r3Ohms)
        .member("r1Standard", state.r1Standard)
        .member("r2Standard", state.r2Standard)
        .member("r3Standard", state.r3Standard)
        .member("r1BeyondTable", state.r1BeyondTable)
        .member("r2BeyondTable", state.r2BeyondTable)
        .member("r3BeyondTable", state.r3BeyondTable)
        .member("supplyMinVolts", report.range.minVolts)
        .member("supplyMaxVolts", report.range.maxVolts)
        .member("table", tableForTolerance(state.tolerancePercent).fileName);
    writeTexts(json, "panel", panelLines(state));
    writeTexts(json, "warnings", designWarnings(report));
    writeCircuitMember(json, report.asBuilt);
    if (report.simulation) {
        writeSimulationMember(json, *report.simulation, report.asBuilt.circuit.frequencyHz);
    }
    if (report.spread) writeSpread(json, *report.spread);
    if (report.chosenPart) writeChosenPart(json, *report.chosenPart);
}

std::string designJson(const DesignReport& report) {
    std::string text;
    JsonWriter json(text, indentedJson);
    json.openObject();
    writeDesignMembers(json, report);
    json.closeDocument();
    return text + "\n";
}

Result<> writeNetlist(const std::string& path, const NetlistInputs& netlist,
                      std::string& standardOutput) {
    const Result<std::string> text = spiceNetlist(netlist);
    if (const Failure* failure = failureOf(text)) return *failure;
    return writeFileOrKeep(path, std::get<std::string>(text), standardOutput);
}

std::string refusalJson(const std::string& step, const std::string& message) {
    std::string text;
    JsonWriter(text, spacedJson)
        .openObject()
        .member("refused", step)
        .member("message", message)
        .closeDocument();
    return text;
}

}  // namespace astable
