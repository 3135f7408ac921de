#include "cli/sweep_output.h"

#include <charconv>
#include <cmath>

#include "calc/standard_values.h"
#include "circuit/circuit_lines.h"
#include "circuit/text_values.h"
#include "cli/engines.h"

namespace astable {
namespace {

const char* const columns[] = {"frequency requested (Hz)",
                               "R1 (ohm)",
                               "R2 (ohm)",
                               "R3 (ohm)",
                               "C1 (F)",
                               "part",
                               "ideal frequency (Hz)",
                               "as-built frequency (Hz)",
                               "error %",
                               "simulated frequency (Hz)",
                               "simulated error %",
                               "warnings"};

std::string joined(const std::vector<std::string>& texts, const char* between) {
    std::string all;
    for (const std::string& text : texts) all += (all.empty() ? "" : between) + text;
    return all;
}

// The fields of a row, each number formatted by `real`; empty where the row has none.
template <class Format>
std::vector<std::string> fieldsOf(const SweepRow& row, Format real) {
    std::vector<std::string> fields{real(row.requestedHz)};
    if (row.refusedStep) {
        fields.resize(11);
    } else {
        fields.insert(fields.end(),
                      {real(row.r1Ohms), real(row.r2Ohms), real(row.r3Ohms), real(row.c1Farads),
                       row.part, real(row.idealHz), real(row.asBuiltHz), real(row.errorPercent),
                       row.simulatedHz ? real(*row.simulatedHz) : "",
                       row.simulatedErrorPercent ? real(*row.simulatedErrorPercent) : ""});
    }
    fields.push_back(joined(row.warnings, "; "));
    return fields;
}

// The shortest decimal that reads back as the same value of its own precision, locale-free.
template <class Real>
std::string shortest(Real x) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, x).ptr);
}

std::string csvField(const std::string& field) {
    if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
    std::string quoted = "\"";
    for (char c : field) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

std::string csvLine(const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        line += (i ? "," : "") + csvField(fields[i]);
    }
    return line + "\r\n";
}

constexpr int widths[] = {11, 9, 9, 9, 9, 8, 10, 10, 8, 10, 10};

std::string textLine(const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        std::string field = fields[i];
        if (i < std::size(widths))
            field.resize(std::max<std::size_t>(field.size(), widths[i]), ' ');
        line += field + (i + 1 < fields.size() ? " " : "");
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line + "\n";
}

std::string member(const char* name, const std::string& json) {
    return ", " + jsonText(name) + ": " + json;
}

}  // namespace

std::vector<double> sweepFrequencies(double fromHz, double toHz, std::size_t points) {
    std::vector<double> frequencies(points);
    const double ratio = std::log(toHz / fromHz);
    for (std::size_t i = 0; i < points; ++i) {
        frequencies[i] =
            fromHz * std::exp(ratio * static_cast<double>(i) / static_cast<double>(points - 1));
    }
    frequencies.front() = fromHz;
    frequencies.back() = toHz;
    return frequencies;
}

SweepRow sweepRowOf(double requestedHz, const DesignReport& report) {
    const DesignState& state = report.state;
    const CircuitAsBuilt& circuit = report.asBuilt.circuit;
    SweepRow row;
    row.requestedHz = requestedHz;
    row.r1Ohms = state.r1Standard;
    row.r2Ohms = state.r2Standard;
    row.r3Ohms = state.r3Standard;
    row.c1Farads = state.capacitorFarads;
    row.part = state.amplifierPart;
    row.idealHz = circuit.idealFrequencyHz;
    row.asBuiltHz = circuit.frequencyHz;
    row.errorPercent = circuit.errorPercent;
    if (report.simulation) {
        row.simulatedHz = report.simulation->result.frequencyHz;
        row.simulatedErrorPercent = percentFromModel(*row.simulatedHz, state.frequencyHz);
    }
    row.warnings = beyondTableWarnings(state);
    return row;
}

SweepRow refusedSweepRow(double requestedHz, const Refused& refused) {
    SweepRow row;
    row.requestedHz = requestedHz;
    row.refusedStep = refused.step;
    row.warnings = {refused.refusal.oneLine()};
    return row;
}

std::string sweepCsvHeader() { return csvLine({std::begin(columns), std::end(columns)}); }

std::string sweepCsvRow(const SweepRow& row) {
    return csvLine(fieldsOf(row, [](auto x) { return shortest(x); }));
}

std::string sweepTextHeader() {
    return textLine({"frequency", "R1", "R2", "R3", "C1", "part", "ideal", "as built", "error %",
                     "simulated", "sim err %", "warnings"});
}

std::string sweepTextRow(const SweepRow& row) {
    return textLine(fieldsOf(row, [](auto x) { return threeDigits(x); }));
}

std::string sweepJsonRow(const SweepRow& row) {
    std::string json = "{\"frequencyHz\": " + jsonDouble(row.requestedHz);
    if (row.refusedStep) {
        return json + member("refused", jsonText(*row.refusedStep)) +
               member("message", jsonText(row.warnings.front())) + "}\n";
    }
    json += member("r1Ohms", jsonReal(row.r1Ohms)) + member("r2Ohms", jsonReal(row.r2Ohms)) +
            member("r3Ohms", jsonReal(row.r3Ohms)) + member("c1Farads", jsonReal(row.c1Farads)) +
            member("part", jsonText(row.part)) +
            member("idealFrequencyHz", jsonDouble(row.idealHz)) +
            member("asBuiltFrequencyHz", jsonDouble(row.asBuiltHz)) +
            member("errorPercent", jsonDouble(row.errorPercent));
    if (row.simulatedHz) json += member("simulatedFrequencyHz", jsonDouble(*row.simulatedHz));
    if (row.simulatedErrorPercent) {
        json += member("simulatedErrorPercent", jsonDouble(*row.simulatedErrorPercent));
    }
    std::string warnings;
    for (const std::string& warning : row.warnings) {
        warnings += (warnings.empty() ? "" : ", ") + jsonText(warning);
    }
    return json + member("warnings", "[" + warnings + "]") + "}\n";
}

std::string sweepPlotData(const std::vector<SweepRow>& rows) {
    std::string data = "# frequency_requested_hz model_error_percent simulated_error_percent\n";
    for (const SweepRow& row : rows) {
        if (row.refusedStep) continue;
        data += shortestDecimal(row.requestedHz) + " " + shortestDecimal(row.errorPercent) + " " +
                (row.simulatedErrorPercent ? shortestDecimal(*row.simulatedErrorPercent) : "?") +
                "\n";
    }
    return data;
}

std::string sweepPlotScript(bool svg, const std::string& designType, bool simulated) {
    std::string script = std::string(svg ? "set terminal svg size 800,500 font 'sans,12'\n"
                                         : "set terminal pngcairo size 800,500 font 'sans,10'\n") +
                         "set output '" + plotOutputFile + "'\n" + "set title 'The " + designType +
                         " design: frequency error across the sweep'\n"
                         "set xlabel 'frequency asked for (Hz)'\n"
                         "set ylabel 'error from the frequency asked for (%)'\n"
                         "set logscale x\n"
                         "set format x '%g'\nset format y '%g'\n"
                         "set datafile missing '?'\n"
                         "set grid\nset key below\n"
                         "plot '" +
                         plotDataFile +
                         "' using 1:2 with linespoints pt 7 ps 0.5 title 'model, as built'";
    if (simulated) {
        script += ", \\\n     '' using 1:3 with linespoints pt 7 ps 0.5 title 'ngspice'";
    }
    return script + "\nset output\n";
}

}  // namespace astable
