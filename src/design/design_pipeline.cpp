#include "design/design_pipeline.h"

#include <cmath>
#include <utility>

#include "calc/standard_values.h"
#include "circuit/design_as_built.h"
#include "circuit/part_use.h"
#include "common/decimal.h"
#include "design/engines.h"
#include "design/part_choice.h"
#include "design/part_speed.h"
#include "design/tables_dir.h"
#include "screen/numbers.h"

namespace astable {

TableCache::TableCache(std::filesystem::path tablesDir)
    : tablesDir_(std::move(tablesDir)), partsFile_(findPartsFile(std::nullopt)) {}

TableCache::TableCache(std::filesystem::path tablesDir, const PartsLibrary& installedLibrary)
    : TableCache(std::move(tablesDir)) {
    fasterPartSearch_ = FasterPartSearch(installedLibrary, partsFile_);
}

const std::variant<std::vector<double>, TableFault>& TableCache::tableFor(float tolerancePercent) {
    const int percent = tableForTolerance(tolerancePercent).percent;
    auto found = tables_.find(percent);
    if (found == tables_.end()) {
        found = tables_.emplace(percent, astable::tableFor(tolerancePercent, tablesDir_)).first;
    }
    return found->second;
}

FasterPartSearch* TableCache::fasterPartSearch() {
    if (!fasterPartSearch_) {
        const Result<PartsLibrary> library = readPartsLibrary(partsFile_);
        if (const Failure* failure = failureOf(library)) {
            fasterPartSearch_ = *failure;
        } else {
            fasterPartSearch_ = FasterPartSearch(std::get<PartsLibrary>(library), partsFile_);
        }
    }
    return std::get_if<FasterPartSearch>(&*fasterPartSearch_);
}

float valueOf(const std::string& text) { return toSingle(toNumber(text)); }

Result<DesignInputs> designInputsOf(const std::string& command, const DesignInputTexts& texts) {
    if (!texts.type) return Failure{command + " needs bipolar or bifet"};
    if (!texts.frequency) return Failure{command + " needs --frequency HZ"};
    if (!texts.output) return Failure{command + " needs --output VPP"};
    if (!texts.supply) return Failure{command + " needs --supply VOLTS"};
    return DesignInputs{*texts.type == "bipolar" ? DesignType::bipolar : DesignType::bifet,
                        *texts.frequency, *texts.output, *texts.supply, texts.tolerance};
}

PartFigures figuresOfDesign(const DesignReport& report) {
    if (report.chosenPart) return figuresOfChosen(*report.chosenPart);
    return *figuresOfPart(report.state.amplifierPart);
}

PartInCircuit partInCircuit(const DesignReport& report) {
    const CircuitAsBuilt& circuit = report.asBuilt.circuit;
    return {widenedDecimal(report.state.supplyVolts),
            {circuit.saturationVolts, circuit.saturationLowVolts},
            circuit.beta};
}

std::optional<Refused> enterValues(const DesignInputs& inputs, DesignReport& report) {
    DesignState& state = report.state;
    state.menuSelection = inputs.type == DesignType::bipolar ? "1" : "2";
    state.frequencyHz = valueOf(inputs.frequency);
    if (auto refusal = acceptFrequency(state, inputs.type)) return Refused{"frequency", *refusal};
    const ChosenPart* chosen = report.chosenPart ? &*report.chosenPart : nullptr;
    if (chosen) useChosenPart(*chosen, state);
    state.outputVpp = valueOf(inputs.output);
    if (auto refusal = checkOutput(inputs.type, state.outputVpp, state.maxOutputVpp)) {
        return Refused{"output", *refusal};
    }
    report.range = chosen ? supplyRangeOf(*chosen, state.outputVpp)
                          : supplyRangeFor(state.amplifierPart, state.outputVpp);
    state.supplyVolts = valueOf(inputs.supply);
    if (auto refusal = checkSupply(state.supplyVolts, report.range)) {
        return Refused{"supply", *refusal};
    }
    state.tolerancePercent = inputs.tolerance ? valueOf(*inputs.tolerance) : 0;
    return std::nullopt;
}

std::optional<TableFault> completeDesign(DesignType type, DesignReport& report,
                                         TableCache& tables) {
    const auto& table = tables.tableFor(report.state.tolerancePercent);
    if (const auto* fault = std::get_if<TableFault>(&table)) return *fault;
    const auto& values = std::get<std::vector<double>>(table);
    computeAndRound(type, report.state, values);
    report.asBuilt = designAsBuilt(report.state, figuresOfDesign(report), values);
    if (report.chosenPart) {
        report.partWarnings = partWarnings(report.chosenPart->part, partInCircuit(report));
    }
    if (FasterPartSearch* search = tables.fasterPartSearch()) {
        report.speedWarning = search->warning(report.state, report.asBuilt);
    }
    return std::nullopt;
}

std::variant<DesignReport, Refused, TableFault> designOf(const DesignInputs& inputs,
                                                         const std::optional<ChosenPart>& part,
                                                         TableCache& tables) {
    DesignReport report{};
    report.chosenPart = part;
    if (std::optional<Refused> refused = enterValues(inputs, report)) return *refused;
    if (std::optional<TableFault> fault = completeDesign(inputs.type, report, tables)) {
        return *fault;
    }
    return report;
}

NetlistInputs netlistOf(DesignType type, const DesignReport& report, bool withWaveform) {
    const DesignState& state = report.state;
    const CircuitAsBuilt& circuit = report.asBuilt.circuit;
    NetlistInputs netlist{};
    netlist.facts = {ASTABLE_VERSION,
                     type == DesignType::bipolar ? "bipolar" : "bifet",
                     widenedDecimal(state.frequencyHz),
                     widenedDecimal(state.outputVpp),
                     widenedDecimal(state.supplyVolts),
                     static_cast<double>(tableForTolerance(state.tolerancePercent).percent)};
    setTimingParts(netlist, standardValuesOf(state));
    netlist.part = figuresOfDesign(report);
    if (report.chosenPart) netlist.pins = report.chosenPart->part.pins.value;
    netlist.clampedInputs =
        report.chosenPart && inputDiodesConduct(report.chosenPart->part, partInCircuit(report));
    netlist.vsatHighVolts = circuit.saturationVolts;
    netlist.vsatLowVolts = circuit.saturationLowVolts;
    // A circuit the model finds dying still runs, for as long as it would with an ideal op-amp.
    netlist.predictedPeriodSeconds =
        1 / (std::isfinite(circuit.frequencyHz) ? circuit.frequencyHz : circuit.idealFrequencyHz);
    if (withWaveform) netlist.waveformFile = waveformFileName;
    return netlist;
}

Result<> simulateDesign(DesignType type, DesignReport& report, double timeLimitSeconds,
                        SessionSignals& signals) {
    auto simulated = simulate(netlistOf(type, report, false), timeLimitSeconds, signals);
    if (auto* failure = std::get_if<Failure>(&simulated)) return *failure;
    report.simulation = std::get<Simulation>(simulated);
    return {};
}

Result<> simulateWithCorners(const NetlistInputs& netlist, DesignReport& report,
                             double timeLimitSeconds, SessionSignals& signals) {
    std::vector<NetlistInputs> netlists = {netlist};
    if (report.spread) {
        for (const NetlistInputs& corner : cornerNetlists(netlist, report.state, *report.spread)) {
            netlists.push_back(corner);
        }
    }
    auto simulated = simulateEach(netlists, timeLimitSeconds, signals);
    if (auto* failure = std::get_if<Failure>(&simulated)) return *failure;
    const std::vector<Simulation>& simulations = std::get<std::vector<Simulation>>(simulated);
    report.simulation = simulations.front();
    if (report.spread) {
        const Corner corners[] = {
            {0, 0, 0, 0}, report.spread->worst.low.corner, report.spread->worst.high.corner};
        for (std::size_t i = 0; i < simulations.size(); ++i) {
            report.spread->simulated.push_back({corners[i], simulations[i].result.frequencyHz});
        }
    }
    return {};
}

std::string tableFaultMessage(const TableFault& fault) {
    return "cannot use the " + std::to_string(fault.table.percent) + "% resistor table " +
           fault.path.string() + ": " + fault.reason;
}

}  // namespace astable
