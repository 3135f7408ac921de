#include "design/design_pictures.h"

#include "circuit/waveform.h"
#include "common/decimal.h"
#include "design/design_spread.h"
#include "design/engines.h"
#include "display/schematic.h"
#include "display/summary.h"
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

}  // namespace

Screen resultScreenOf(const DesignState& state, const DesignAsBuilt& asBuilt) {
    FinalPromptDevice device;
    Console console(device);
    drawSchematic(state, console);
    showDesignSummary(state, console, asBuilt);
    return device.shown;
}

Result<std::string> plotOf(const DesignReport& report, DesignType type, const PlotPlace& place,
                           double timeLimitSeconds, SessionSignals& signals) {
    const std::string designType = type == DesignType::bipolar ? "bipolar" : "bifet";
    if (report.spread) {
        return drawHistogram(*report.spread, report.state, designType, place.terminal,
                             place.columns, place.rows, timeLimitSeconds, signals);
    }
    const DesignState& state = report.state;
    const CircuitAsBuilt& circuit = report.asBuilt.circuit;
    PlotInputs plot{};
    plot.partName = state.amplifierPart;
    plot.designType = designType;
    plot.requestedFrequencyHz = widenedDecimal(state.frequencyHz);
    plot.thresholdVolts = circuit.beta * circuit.saturationVolts;
    Waveform waveform;
    if (report.simulation) {
        plot.frequencyHz = report.simulation->result.frequencyHz;
        plot.frequencySource = "simulated";
        waveform = report.simulation->waveform;
    } else {
        plot.frequencyHz = circuit.idealFrequencyHz;
        plot.frequencySource = "ideal op-amp";
        const CircuitValues values = standardValuesOf(state);
        waveform =
            idealWaveform(values.r1Ohms, values.c1Farads, circuit.beta, circuit.saturationVolts);
    }
    plot.periodSeconds = 1 / plot.frequencyHz;
    plot.terminal = place.terminal;
    plot.columns = place.columns;
    plot.rows = place.rows;
    plot.dataFile = plotDataFile;
    plot.outputFile = plotOutputFile;
    const Result<std::string> script = gnuplotScript(plot);
    if (const Failure* failure = failureOf(script)) return *failure;
    return drawPlot(std::get<std::string>(script), waveformData(waveform), place.terminal,
                    timeLimitSeconds, signals);
}

}  // namespace astable
