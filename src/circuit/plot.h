#pragma once
// The oscillator's waveform as gnuplot reads it: a data file and a script that draws v(out)
// and v(C1) with the two thresholds.

#include <string>
#include <string_view>

#include "circuit/waveform.h"
#include "common/failure.h"

namespace astable {

enum class PlotTerminal { svg, pngcairo, sixelgd, dumb };

struct PlotInputs {
    PlotTerminal terminal;
    int columns = 80;  // the dumb terminal's size in characters
    int rows = 24;
    // Plain file names (letters, digits, '.', '_', '-') in gnuplot's working folder.
    std::string dataFile;    // as waveformData writes it
    std::string outputFile;  // the picture
    std::string partName;    // "NE531N"
    std::string designType;  // "bipolar", "bifet"
    // How the circuit differs from the dual-supply one at 50%, for the title: " on one 5 V supply
    // at a 25% duty"; empty for that one.
    std::string circuit;
    double requestedFrequencyHz;
    double frequencyHz;           // the waveform's own frequency
    std::string frequencySource;  // "simulated", "model"
    double periodSeconds;         // the waveform's period: the axis shows plottedPeriods of it
    double thresholdHighVolts;    // Vref + beta (VH - Vref): +beta Vsat on a dual supply
    double thresholdLowVolts;     // Vref + beta (VL - Vref)
};

// `text` as a gnuplot string in single quotes, 'O''Neil': inside them gnuplot takes a doubled
// quote for one and nothing else for its own (no backquoted command, no macro). Every text that
// is not the program's own enters a script only so. Fails for a text with a control character,
// which could end the script's line, or a byte that is not UTF-8.
Result<std::string> gnuplotString(std::string_view text);
// Whether `bytes` is a whole picture of the kind `terminal` draws: a PNG's signature; an SVG
// whose root element is <svg> and which ends with </svg>; a sixel image, ESC P ... q, then
// printable characters and line ends only, up to its closing ESC \; or text with no control
// character but tabs, line ends and form feeds (as the dumb terminal draws it).
bool isPictureOf(PlotTerminal terminal, std::string_view bytes);

// The name of the kind of picture `terminal` draws, for a message: "an SVG", "a PNG", ...
std::string pictureKind(PlotTerminal terminal);

// The script's first line: the terminal and the picture's size (`columns` x `rows` characters
// for the dumb terminal); an SVG's title is `svgName` (letters, digits and '_').
std::string gnuplotTerminalLine(PlotTerminal terminal, int columns, int rows,
                                std::string_view svgName);

// Writes the data file: a comment naming the columns, then time (s), v(out) and v(C1) (V) a
// line, one sample each.
std::string waveformData(const Waveform& waveform);

// Writes the gnuplot script: v(out) on the left axis, v(C1) and the two thresholds as dashed
// lines on the right, over plottedPeriods with the first period marked, time in ms or µs (whichever
// reads the period in units of at least 1), a legend above the plot and a title naming the design,
// shown as it is (no enhanced-text markup); an SVG's own title is "astable_waveform". Fails for a
// title that gnuplotString refuses and for a file name that is not plain.
Result<std::string> gnuplotScript(const PlotInputs& inputs);

}  // namespace astable
