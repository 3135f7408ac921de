#include "circuit/sweep_plot.h"

#include "circuit/plot.h"
#include "common/decimal.h"

namespace astable {

std::string sweepPlotData(const std::vector<SweepPlotPoint>& points) {
    std::string data =
        "# frequency_requested_hz model_error_percent simulated_error_percent "
        "ideal_error_percent\n";
    for (const SweepPlotPoint& point : points) {
        data +=
            shortestDecimal(point.requestedHz) + " " + shortestDecimal(point.errorPercent) + " " +
            (point.simulatedErrorPercent ? shortestDecimal(*point.simulatedErrorPercent) : "?") +
            " " + shortestDecimal(point.idealErrorPercent) + "\n";
    }
    return data;
}

Result<std::string> sweepPlotScript(const std::string& terminalLine, const std::string& designType,
                                    bool simulated, const std::string& dataFile,
                                    const std::string& outputFile) {
    const Result<std::string> title =
        gnuplotString("The " + designType + " design: frequency error across the sweep");
    if (const auto* failure = std::get_if<Failure>(&title)) return *failure;
    std::string script =
        terminalLine + "set output '" + outputFile + "'\nset title " +
        std::get<std::string>(title) +
        "\n"
        "set xlabel 'frequency asked for (Hz)'\n"
        "set ylabel 'error from the frequency asked for (%)'\n"
        "set logscale x\n"
        "set mxtics 10\nset mytics\n"
        "set format x '%.0s%c'\nset format y '%g'\n"
        "set offsets graph 0.03, graph 0.03, graph 0.06, graph 0.06\n"
        "set xzeroaxis lt -1 lw 1\n"
        "set datafile missing '?'\n"
        "set grid\nset key below\n"
        "plot '" +
        dataFile +
        "' using 1:4 with lines dt 2 lw 1.5 lc rgb 'gray40' title 'ideal op-amp', "
        "\\\n     '' using 1:2 with linespoints pt 7 ps 0.5 title 'model, as built'";
    if (simulated) {
        script += ", \\\n     '' using 1:3 with points pt 6 ps 1.2 title 'ngspice'";
    }
    return script + "\nset output\n";
}

}  // namespace astable
