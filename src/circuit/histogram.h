#pragma once
// The Monte Carlo's frequencies as gnuplot draws them: a histogram of the boards with the
// frequency asked for, the nominal board's and the two worst corners as vertical lines, over the
// band within 5% of the frequency asked for.

#include <cstdint>
#include <string>
#include <vector>

#include "circuit/plot.h"
#include "circuit/spread.h"

namespace astable {

inline constexpr int histogramBins = 50;
// The band shaded around the frequency asked for, the spread line's "within 5%".
inline constexpr double histogramBandPercent = 5;

struct HistogramInputs {
    PlotTerminal terminal;
    int columns = 80;  // the dumb terminal's size in characters
    int rows = 24;
    // Plain file names (letters, digits, '.', '_', '-') in gnuplot's working folder.
    std::string dataFile;    // as histogramData writes it
    std::string outputFile;  // the picture
    std::string partName;    // "NE531N"
    std::string designType;  // "bipolar", "bifet"
    Tolerances tolerances;
    std::uint64_t samples;  // the number of boards
    double requestedHz;
    double nominalHz;  // the frequency as built of the nominal board
    WorstCase worst;
};

// Writes the data file: histogramBins bins from the lowest to the highest of `sortedHz`
// (ascending, not empty; around it when all agree), each as its centre (Hz) and its share of
// the boards (%), then, each
// after two blank lines (gnuplot's next index), the lines at the frequency asked for, the
// nominal one and the slowest and fastest corners, each two points from 0 to a little above
// the tallest bin, and after two more the band: its two ends at that height.
std::string histogramData(const std::vector<double>& sortedHz, const HistogramInputs& inputs);

// Writes the gnuplot script for the data of `sortedHz`: the band shaded, the bins as boxes named
// with their width, the four lines dashed, each named in the legend with its frequency,
// frequencies in Hz, kHz or MHz by the nominal one, and a title naming the design, the number of
// boards and the tolerances, shown as it is (no enhanced-text markup). Fails for a title that
// gnuplotString refuses and for a file name that is not plain.
Result<std::string> histogramScript(const std::vector<double>& sortedHz,
                                    const HistogramInputs& inputs);

}  // namespace astable
