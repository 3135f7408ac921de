#include "circuit/histogram.h"

#include <algorithm>
#include <cmath>

#include "circuit/circuit_lines.h"
#include "circuit/text_values.h"
#include "common/decimal.h"

namespace astable {
namespace {

struct Mark {
    double hertz;
    const char* name;
    const char* colour;
};

// The vertical lines in their order, the data file's indexes 1 to 4.
std::vector<Mark> marksOf(const HistogramInputs& in) {
    return {{in.requestedHz, "asked", "black"},
            {in.nominalHz, "as built", "dark-green"},
            {in.worst.low.frequencyHz, "slowest corner", "red"},
            {in.worst.high.frequencyHz, "fastest corner", "red"}};
}

struct FrequencyUnit {
    const char* name;
    double perHertz;
};

FrequencyUnit frequencyUnit(double hertz) {
    if (hertz >= 1e6) return {"MHz", 1e-6};
    if (hertz >= 1e3) return {"kHz", 1e-3};
    return {"Hz", 1};
}

struct Bins {
    double low;
    double width;
};

// From the lowest board to the highest, or, when all the boards agree, bins of a thousandth of
// their frequency around it.
Bins binsOf(const std::vector<double>& sortedHz) {
    const double span = sortedHz.back() - sortedHz.front();
    if (span > 0) return {sortedHz.front(), span / histogramBins};
    const double width = std::abs(sortedHz.front()) / 1000;
    return {sortedHz.front() - width * histogramBins / 2, width};
}

}  // namespace

std::string histogramData(const std::vector<double>& sortedHz, const HistogramInputs& in) {
    const auto [low, width] = binsOf(sortedHz);
    std::vector<double> counts(histogramBins, 0);
    for (double f : sortedHz) {
        const auto bin = static_cast<int>(std::floor((f - low) / width));
        counts[static_cast<std::size_t>(std::clamp(bin, 0, histogramBins - 1))] += 1;
    }
    std::string text = "# frequency (Hz)  boards (%)\n";
    const double share = 100 / static_cast<double>(sortedHz.size());
    for (int i = 0; i < histogramBins; ++i) {
        text += shortestDecimal(low + (i + 0.5) * width) + " " +
                shortestDecimal(counts[static_cast<std::size_t>(i)] * share) + "\n";
    }
    const std::string top =
        shortestDecimal(*std::max_element(counts.begin(), counts.end()) * share * 1.08);
    for (const Mark& mark : marksOf(in)) {
        const std::string x = shortestDecimal(mark.hertz);
        text += "\n\n# " + std::string(mark.name) + "\n" + x + " 0\n" + x + " " + top + "\n";
    }
    const double band = in.requestedHz * histogramBandPercent / 100;
    text += "\n\n# within the band\n" + shortestDecimal(in.requestedHz - band) + " " + top + "\n" +
            shortestDecimal(in.requestedHz + band) + " " + top + "\n";
    return text;
}

Result<std::string> histogramScript(const std::vector<double>& sortedHz,
                                    const HistogramInputs& in) {
    for (const std::string& name : {in.dataFile, in.outputFile}) {
        const Result<> plain = checkPlainFileName(name);
        if (const Failure* failure = failureOf(plain)) return *failure;
    }
    const Result<std::string> title = gnuplotString(
        in.partName + ", " + in.designType + " design: " + std::to_string(in.samples) +
        " boards, resistors " + threeDigits(in.tolerances.resistorPercent) + "%, C1 " +
        threeDigits(in.tolerances.capacitorPercent) + "%");
    if (const auto* failure = std::get_if<Failure>(&title)) return *failure;
    const FrequencyUnit unit = frequencyUnit(in.nominalHz);
    const std::string scale = shortestDecimal(unit.perHertz);
    const std::string data = "'" + in.dataFile + "'";
    const std::string band =
        "within " + threeDigits(histogramBandPercent) + "% of " + frequencyText(in.requestedHz);
    const std::string bins = frequencyText(binsOf(sortedHz).width);
    std::string plot = "plot " + data + " index 5 using ($1*" + scale + "):2 with filledcurves " +
                       "x1 fc rgb '#d9ead3' fs solid 1 noborder title '" + band + "', \\\n     " +
                       data + " index 0 using ($1*" + scale + "):2 with boxes " +
                       "lc rgb 'steelblue' title 'boards, bins of " + bins + "'";
    const std::vector<Mark> marks = marksOf(in);
    for (std::size_t i = 0; i < marks.size(); ++i) {
        plot += ", \\\n     " + data + " index " + std::to_string(i + 1) + " using ($1*" + scale +
                "):2 with lines lw 2 dt " + (i == 0 ? "1" : "2") + " lc rgb '" + marks[i].colour +
                "' title '" + marks[i].name + " " + frequencyText(marks[i].hertz) + "'";
    }
    return gnuplotTerminalLine(in.terminal, in.columns, in.rows, "astable_spread") +
           "set output '" + in.outputFile + "'\nset title " + std::get<std::string>(title) +
           " noenhanced\n" + "set xlabel 'frequency (" + unit.name +
           ")'\n"
           "set ylabel 'boards (%)'\n"
           "set format x '%g'\nset format y '%g'\n"
           "set offsets graph 0.05, graph 0.05, 0, 0\n"
           "set yrange [0:*]\n"
           "set style fill solid 0.6 noborder\n"
           "set boxwidth 0.9 relative\n"
           "set grid\nset key below\n" +
           plot + "\nset output\n";
}

}  // namespace astable
