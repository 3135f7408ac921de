#include "design/design_pictures.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>

#include "circuit/text_values.h"
#include "circuit/waveform.h"
#include "common/decimal.h"
#include "design/design_pipeline.h"
#include "design/design_spread.h"
#include "design/engines.h"
#include "display/schematic.h"
#include "display/summary.h"
#include "os/files.h"
#include "screen/console.h"
#include "screen/device.h"

namespace astable {
namespace {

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

bool endsWithCaseless(const std::string& path, std::string_view suffix) {
    return path.size() >= suffix.size() &&
           std::equal(suffix.begin(), suffix.end(), path.end() - static_cast<long>(suffix.size()),
                      [](char a, char b) { return std::tolower(a) == std::tolower(b); });
}

// The plot of the waveform of `values` under `conditions` whose title `plot` gives (the part,
// the design, the circuit and the frequency asked): `simulated`, at `simulatedHz`, where it holds
// samples, else the ideal op-amp's.
Result<std::string> waveformPlot(PlotInputs plot, const CircuitValues& values,
                                 const OperatingConditions& conditions, const Waveform& simulated,
                                 double simulatedHz, const PlotPlace& place,
                                 double timeLimitSeconds, SessionSignals& signals) {
    const double reference = referenceVolts(values, conditions);
    const double beta = feedbackFraction(values);
    const Rails rails = railsAboutReference(values, conditions);
    plot.thresholdHighVolts = reference + beta * rails.highVolts;
    plot.thresholdLowVolts = reference + beta * rails.lowVolts;
    const bool measured = !simulated.empty();
    plot.frequencyHz = measured ? simulatedHz : 1 / idealPeriodSeconds(values, conditions);
    plot.frequencySource = measured ? "simulated" : "ideal op-amp";
    plot.periodSeconds = 1 / plot.frequencyHz;
    plot.terminal = place.terminal;
    plot.columns = place.columns;
    plot.rows = place.rows;
    plot.dataFile = plotDataFile;
    plot.outputFile = plotOutputFile;
    const Result<std::string> script = gnuplotScript(plot);
    if (const Failure* failure = failureOf(script)) return *failure;
    return drawPlot(std::get<std::string>(script),
                    waveformData(measured ? simulated : idealWaveform(values, conditions)),
                    place.terminal, timeLimitSeconds, signals);
}

// How a solved circuit differs from the dual-supply one at 50%, as a plot's title says it.
std::string circuitOf(const SolveProblem& problem) {
    std::string circuit;
    if (problem.conditions.singleSupply) {
        circuit += " on one " + roundedDecimal(problem.conditions.supplyVolts, 3) + " V supply";
    }
    if (problem.dutyPercent) {
        circuit += " at a " + roundedDecimal(*problem.dutyPercent, 3) + "% duty";
    }
    return circuit;
}

}  // namespace

Screen resultScreenOf(const DesignState& state, const DesignAsBuilt& asBuilt) {
    FinalPromptDevice device;
    Console console(device);
    drawSchematic(state, console);
    showDesignSummary(state, console, asBuilt);
    return device.shown;
}

Result<> checkPlotPath(const std::optional<std::string>& plotPath) {
    if (plotPath && *plotPath != "-" && !endsWithCaseless(*plotPath, ".svg") &&
        !endsWithCaseless(*plotPath, ".png")) {
        return Failure{"--plot " + *plotPath +
                       ": the file must end in .svg or .png (or be - for this terminal)"};
    }
    return {};
}

Result<> plotInto(const std::string& plotPath, const std::function<PlotPlace()>& here,
                  std::string& kept,
                  const std::function<Result<std::string>(const PlotPlace&)>& draw) {
    const PlotPlace place =
        plotPath == "-" ? here()
                        : PlotPlace{endsWithCaseless(plotPath, ".svg") ? PlotTerminal::svg
                                                                       : PlotTerminal::pngcairo};
    const Result<std::string> drawn = draw(place);
    if (const Failure* failure = failureOf(drawn)) return *failure;
    return writeFileOrKeep(plotPath, std::get<std::string>(drawn), kept);
}

Result<std::string> plotOf(const DesignReport& report, DesignType type, const PlotPlace& place,
                           double timeLimitSeconds, SessionSignals& signals) {
    const std::string designType = type == DesignType::bipolar ? "bipolar" : "bifet";
    if (report.spread) {
        return drawHistogram(*report.spread, report.state, designType, place.terminal,
                             place.columns, place.rows, timeLimitSeconds, signals);
    }
    const DesignState& state = report.state;
    PlotInputs plot{};
    plot.partName = state.amplifierPart;
    plot.designType = designType;
    plot.requestedFrequencyHz = widenedDecimal(state.frequencyHz);
    const Simulation* simulation = report.simulation ? &*report.simulation : nullptr;
    return waveformPlot(plot, standardValuesOf(state), conditionsOf(state, figuresOfDesign(report)),
                        simulation ? simulation->waveform : Waveform{},
                        simulation ? simulation->result.frequencyHz : NAN, place, timeLimitSeconds,
                        signals);
}

Result<std::string> solvedPlotOf(const SolveResult& result, const PlotPlace& place,
                                 double timeLimitSeconds, SessionSignals& signals) {
    const SolvePlan& plan = *result.plan;
    const SolveRow& best = result.rows.front();
    PlotInputs plot{};
    plot.partName = plan.base.state.amplifierPart;
    plot.designType = result.designType;
    plot.circuit = circuitOf(plan.problem);
    plot.requestedFrequencyHz = plan.problem.requestedHz;
    return waveformPlot(plot, best.candidate.values, plan.problem.conditions,
                        result.simulatedWaveform, best.simulatedHz.value_or(NAN), place,
                        timeLimitSeconds, signals);
}

}  // namespace astable
