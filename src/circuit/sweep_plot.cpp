#include "circuit/sweep_plot.h"

#include "circuit/plot.h"
#include "common/decimal.h"

namespace astable {

std::string sweepPlotData(const std::vector<SweepPlotPoint>& points) {
    std::string data = "# frequency_requested_hz model_error_percent simulated_error_percent\n";
    for (const SweepPlotPoint& point : points) {
        data +=
            shortestDecimal(point.requestedHz) + " " + shortestDecimal(point.errorPercent) + " " +
            (point.simulatedErrorPercent ? shortestDecimal(*point.simulatedErrorPercent) : "?") +
            "\n";
    }
    return data;
}

Result<std::string> sweepPlotScript(const std::string& terminalLine, const std::string& designType,
                                    bool simulated, const std::string& dataFile,
                                    const std::string& outputFile) {
    const Result<std::string> title =
        gnuplotString("The " + designType + " design: frequency error across the sweep");
    if (const auto* failure = std::get_if<Failure>(&title)) return *failure;
    std::string script = terminalLine + "set output '" + outputFile + "'\nset title " +
                         std::get<std::string>(title) +
                         "\n"
                         "set xlabel 'frequency asked for (Hz)'\n"
                         "set ylabel 'error from the frequency asked for (%)'\n"
                         "set logscale x\n"
                         "set format x '%g'\nset format y '%g'\n"
                         "set datafile missing '?'\n"
                         "set grid\nset key below\n"
                         "plot '" +
                         dataFile +
                         "' using 1:2 with linespoints pt 7 ps 0.5 title 'model, as built'";
    if (simulated) {
        script += ", \\\n     '' using 1:3 with linespoints pt 7 ps 0.5 title 'ngspice'";
    }
    return script + "\nset output\n";
}

}  // namespace astable
