#include "circuit/plot.h"

#include "circuit/text_values.h"

namespace astable {
namespace {

std::string number(double value) { return shortestDecimal(value); }

// A frequency for a title: four significant digits are what a reader compares.
std::string roundedHz(double value) { return roundedDecimal(value, 4) + " Hz"; }

struct TimeUnit {
    const char* name;
    double perSecond;
};

TimeUnit timeUnit(double periodSeconds) {
    if (periodSeconds >= 1e-3) return {"ms", 1e3};
    return {"us", 1e6};
}

}  // namespace

std::string gnuplotTerminalLine(PlotTerminal terminal, int columns, int rows) {
    switch (terminal) {
        case PlotTerminal::svg:
            return "set terminal svg size 800,500 font 'sans,12'\n";
        case PlotTerminal::pngcairo:
            return "set terminal pngcairo size 800,500 font 'sans,10'\n";
        case PlotTerminal::sixelgd:
            return "set terminal sixelgd size 800,500\n";
        case PlotTerminal::dumb:
            return "set terminal dumb size " + std::to_string(columns) + "," +
                   std::to_string(rows) + "\n";
    }
    return {};
}

std::string waveformData(const Waveform& waveform) {
    std::string text = "# time (s)  v(out) (V)  v(C1) (V)\n";
    for (const WaveformPoint& point : waveform) {
        text += number(point.seconds) + " " + number(point.outputVolts) + " " +
                number(point.capacitorVolts) + "\n";
    }
    return text;
}

std::string gnuplotScript(const PlotInputs& in) {
    requirePlainFileName(in.dataFile);
    requirePlainFileName(in.outputFile);
    const TimeUnit unit = timeUnit(in.periodSeconds);
    const std::string scale = number(unit.perSecond);
    const std::string threshold = number(in.thresholdVolts);
    const std::string data = "'" + in.dataFile + "'";
    return gnuplotTerminalLine(in.terminal, in.columns, in.rows) + "set output '" + in.outputFile +
           "'\n" + "set title '" + in.partName + ", " + in.designType + " design: asked " +
           roundedHz(in.requestedFrequencyHz) + ", " + in.frequencySource + " " +
           roundedHz(in.frequencyHz) + "'\n" + "set xlabel 'time (" + unit.name +
           ")'\n"
           "set ylabel 'voltage (V)'\n"
           "set xrange [0:" +
           number(plottedPeriods * in.periodSeconds * unit.perSecond) +
           "]\n"
           "set offsets 0, 0, graph 0.08, graph 0.08\n"
           "set format x '%g'\nset format y '%g'\n"
           "set mxtics\nset mytics\nset grid\n"
           "set key below\n"
           "plot " +
           data + " using ($1*" + scale +
           "):2 with lines lw 2 title 'v(out)', \\\n"
           "     " +
           data + " using ($1*" + scale +
           "):3 with lines lw 2 title 'v(C1)', \\\n"
           "     " +
           threshold + " with lines dt 2 lc rgb 'gray40' title " + "'thresholds +-beta*Vsat = +-" +
           roundedDecimal(in.thresholdVolts, 3) +
           " V', \\\n"
           "     -" +
           threshold +
           " with lines dt 2 lc rgb 'gray40' notitle\n"
           "set output\n";
}

}  // namespace astable
