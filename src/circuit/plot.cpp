#include "circuit/plot.h"

#include <charconv>

#include "circuit/text_values.h"
#include "common/utf8_text.h"

namespace astable {
namespace {

std::string number(double value) { return shortestDecimal(value); }

// A value for a reader, to `digits` significant digits.
std::string rounded(double value, int digits) {
    char text[32];
    const auto end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, digits).ptr;
    return std::string(text, end);
}

// A frequency for a title: four significant digits are what a reader compares.
std::string roundedHz(double value) { return rounded(value, 4) + " Hz"; }

struct TimeUnit {
    const char* name;
    double perSecond;
};

TimeUnit timeUnit(double periodSeconds) {
    if (periodSeconds >= 1e-3) return {"ms", 1e3};
    return {"us", 1e6};
}

}  // namespace

Result<std::string> gnuplotString(std::string_view text) {
    const std::string shown = escapeControls(text);
    if (shown != text) {
        return Failure{"gnuplot cannot show \"" + shown +
                           "\": it holds a control character or a byte that is not UTF-8",
                       exitStatus::simulationFailed};
    }
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return quoted + "'";
}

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

Result<std::string> gnuplotScript(const PlotInputs& in) {
    requirePlainFileName(in.dataFile);
    requirePlainFileName(in.outputFile);
    const Result<std::string> title =
        gnuplotString(in.partName + ", " + in.designType + " design: asked " +
                      roundedHz(in.requestedFrequencyHz) + ", " + in.frequencySource + " " +
                      roundedHz(in.frequencyHz));
    if (const auto* failure = std::get_if<Failure>(&title)) return *failure;
    const TimeUnit unit = timeUnit(in.periodSeconds);
    const std::string scale = number(unit.perSecond);
    const std::string threshold = number(in.thresholdVolts);
    const std::string data = "'" + in.dataFile + "'";
    return gnuplotTerminalLine(in.terminal, in.columns, in.rows) + "set output '" + in.outputFile +
           "'\nset title " + std::get<std::string>(title) + " noenhanced\n" + "set xlabel 'time (" +
           unit.name +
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
           rounded(in.thresholdVolts, 3) +
           " V', \\\n"
           "     -" +
           threshold +
           " with lines dt 2 lc rgb 'gray40' notitle\n"
           "set output\n";
}

}  // namespace astable
