#include "circuit/plot.h"

#include <algorithm>

#include "circuit/text_values.h"
#include "common/decimal.h"
#include "common/utf8_text.h"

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
    return {"\u00b5s", 1e6};
}

std::string_view withoutLeadingSpace(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

// Whether `text` is no more than an XML declaration, comments and a document type, then the
// element <svg ...>, and ends with </svg> and white space.
bool isSvg(std::string_view text) {
    text = withoutLeadingSpace(text);
    while (text.starts_with("<?") || text.starts_with("<!")) {
        const std::string_view close = text.starts_with("<!--") ? "-->"
                                       : text.starts_with("<?") ? "?>"
                                                                : ">";
        const auto end = text.find(close);
        if (end == std::string_view::npos) return false;
        text = withoutLeadingSpace(text.substr(end + close.size()));
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.starts_with("<svg") && text.size() > 4 &&
           std::string_view(" \t\r\n>").find(text[4]) != std::string_view::npos &&
           last != std::string_view::npos && text.substr(0, last + 1).ends_with("</svg>");
}

bool isPrintableOrLineEnd(char c) { return (c >= ' ' && c <= '~') || c == '\n' || c == '\r'; }

// ESC P, numbers and semicolons, q, the image in printable characters, ESC \.
bool isSixel(std::string_view bytes) {
    if (!bytes.starts_with("\x1bP") || !bytes.ends_with("\x1b\\")) return false;
    const std::string_view body = bytes.substr(2, bytes.size() - 4);
    const auto q = body.find_first_not_of("0123456789;");
    return q != std::string_view::npos && body[q] == 'q' &&
           std::all_of(body.begin(), body.end(), isPrintableOrLineEnd);
}

bool isText(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) {
        return isPrintableOrLineEnd(c) || c == '\t' || c == '\f' ||
               static_cast<unsigned char>(c) >= 0x80;
    });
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

bool isPictureOf(PlotTerminal terminal, std::string_view bytes) {
    switch (terminal) {
        case PlotTerminal::svg:
            return isSvg(bytes);
        case PlotTerminal::pngcairo:
            return bytes.starts_with("\x89PNG\r\n\x1a\n");
        case PlotTerminal::sixelgd:
            return isSixel(bytes);
        case PlotTerminal::dumb:
            return isText(bytes);
    }
    return false;
}

std::string pictureKind(PlotTerminal terminal) {
    switch (terminal) {
        case PlotTerminal::svg:
            return "an SVG";
        case PlotTerminal::pngcairo:
            return "a PNG";
        case PlotTerminal::sixelgd:
            return "a sixel image";
        case PlotTerminal::dumb:
            return "text";
    }
    return {};
}

std::string gnuplotTerminalLine(PlotTerminal terminal, int columns, int rows,
                                std::string_view svgName) {
    switch (terminal) {
        case PlotTerminal::svg:
            return "set terminal svg size 800,500 font 'sans,12' name '" + std::string(svgName) +
                   "'\n";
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
    for (const std::string& name : {in.dataFile, in.outputFile}) {
        const Result<> plain = checkPlainFileName(name);
        if (const Failure* failure = failureOf(plain)) return *failure;
    }
    const Result<std::string> title =
        gnuplotString(in.partName + ", " + in.designType + " design" + in.circuit + ": asked " +
                      roundedHz(in.requestedFrequencyHz) + ", " + in.frequencySource + " " +
                      roundedHz(in.frequencyHz));
    if (const auto* failure = std::get_if<Failure>(&title)) return *failure;
    const TimeUnit unit = timeUnit(in.periodSeconds);
    const std::string scale = number(unit.perSecond);
    const std::string period = number(in.periodSeconds * unit.perSecond);
    const std::string data = "'" + in.dataFile + "'";
    // v(C1) swings within the thresholds, a small share of the output's swing: it and they have
    // the right-hand axis of their own. Each trace has its line type, so that the dumb terminal
    // draws both thresholds with the one character its legend shows.
    return gnuplotTerminalLine(in.terminal, in.columns, in.rows, "astable_waveform") +
           "set encoding utf8\nset output '" + in.outputFile + "'\nset title " +
           std::get<std::string>(title) + " noenhanced\nset xlabel 'time (" + unit.name +
           ")'\nset ylabel 'v(out) (V)'\nset y2label 'v(C1) and thresholds (V)'\n"
           "set xrange [0:" +
           number(plottedPeriods * in.periodSeconds * unit.perSecond) +
           "]\n"
           "set offsets 0, 0, graph 0.12, graph 0.08\n"
           "set ytics nomirror\nset y2tics\n"
           "set format x '%g'\nset format y '%g'\nset format y2 '%g'\n"
           "set mxtics\nset mytics\nset grid\n"
           "set key outside top center horizontal\n"
           "set arrow 1 from 0, graph 0.04 to " +
           period +
           ", graph 0.04 heads lc rgb 'black'\n"
           "set label 1 'one period, " +
           roundedDecimal(in.periodSeconds * unit.perSecond, 3) + " " + unit.name + "' at " +
           period +
           ", graph 0.04 offset 1, 0 noenhanced\n"
           "plot " +
           data + " using ($1*" + scale +
           "):2 axes x1y1 with lines lt 1 lw 2 title 'v(out)', \\\n"
           "     " +
           data + " using ($1*" + scale +
           "):3 axes x1y2 with lines lt 2 lw 2 title 'v(C1)', \\\n"
           "     " +
           number(in.thresholdHighVolts) +
           " axes x1y2 with lines lt 3 dt 2 lc rgb 'gray40' title " + "'thresholds " +
           roundedDecimal(in.thresholdLowVolts, 3) + " V and " +
           roundedDecimal(in.thresholdHighVolts, 3) +
           " V', \\\n"
           "     " +
           number(in.thresholdLowVolts) +
           " axes x1y2 with lines lt 3 dt 2 lc rgb 'gray40' notitle\n"
           "set output\n";
}

}  // namespace astable
