#pragma once
// A sweep's errors as gnuplot draws them: a data file and a script that draws the error from the
// frequency asked for of each design, the model's and ngspice's.

#include <optional>
#include <string>
#include <vector>

#include "common/failure.h"

namespace astable {

// A design of a sweep as its plot shows it.
struct SweepPlotPoint {
    double requestedHz;
    double errorPercent;                          // the model's, as built
    double idealErrorPercent;                     // of the same parts on an ideal op-amp
    std::optional<double> simulatedErrorPercent;  // ngspice's, when simulated
};

// gnuplot's data: a line per point, the frequency asked for, the model's and the simulation's
// error in percent ("?" for none), and the ideal op-amp's.
std::string sweepPlotData(const std::vector<SweepPlotPoint>& points);

// The gnuplot script of the error against the frequency asked for on a log axis with minor
// ticks, in engineering form (100, 1k, 10k): the model as built, the ideal op-amp's beside it
// and, `simulated`, ngspice, with a line at 0% and the curves kept off the frame; reading
// `dataFile` and writing `outputFile` (plain file names in gnuplot's folder) on the terminal of
// `terminalLine` (gnuplotTerminalLine). Fails for a title that gnuplotString refuses.
Result<std::string> sweepPlotScript(const std::string& terminalLine, const std::string& designType,
                                    bool simulated, const std::string& dataFile,
                                    const std::string& outputFile);

}  // namespace astable
