#include "cli/output/sweep_output.h"

#include <cmath>
#include <span>
#include <type_traits>
#include <variant>

#include "circuit/circuit_lines.h"
#include "common/csv.h"
#include "common/decimal.h"
#include "common/json_writer.h"
#include "common/utf8_text.h"
#include "design/design_output.h"

namespace astable {
namespace {

using Cell = std::variant<std::monostate, float, double, std::string>;  // monostate: none

struct ColumnName {
    const char* csv;
    const char* text;
    const char* json;  // none: the design's own names carry it (writeDesignNames)
    int width;         // of the text table
};

constexpr ColumnName columnNames[] = {
    {"frequency requested (Hz)", "frequency", "frequencyHz", 11},
    {"R1 (ohm)", "R1", "r1Ohms", 9},
    {"R2 (ohm)", "R2", "r2Ohms", 9},
    {"R3 (ohm)", "R3", "r3Ohms", 9},
    {"C1 (F)", "C1", "c1Farads", 9},
    {"part", "part", "part", 8},
    {"ideal frequency (Hz)", "ideal", "idealFrequencyHz", 10},
    {"as-built frequency (Hz)", "as built", "asBuiltFrequencyHz", 10},
    {"error %", "error %", "errorPercent", 8},
    {"error after trim %", "trim err %", nullptr, 10},
    {"solved merit %", "merit %", "solvedMeritPercent", 8},
    {"simulated frequency (Hz)", "simulated", "simulatedFrequencyHz", 10},
    {"simulated error %", "sim err %", "simulatedErrorPercent", 10},
};

enum Column {
    requested,
    r1,
    r2,
    r3,
    c1,
    part,
    ideal,
    asBuilt,
    error,
    trimmedError,
    solvedMerit,
    simulated,
    simulatedError
};

// A sweep's row leads with the frequency asked for, a comparison's with the part and its error
// after the trim of R1, by which it is ranked; the warnings close both.
constexpr Column sweepColumns[] = {
    requested, r1, r2, r3, c1, part, ideal, asBuilt, error, simulated, simulatedError};
constexpr Column compareColumns[] = {part, asBuilt, error, trimmedError, simulated, simulatedError};
constexpr Column solvedCompareColumns[] = {part,        asBuilt,   error,         trimmedError,
                                           solvedMerit, simulated, simulatedError};

// The value of `column` in `row`; none where the row has none (a refused row has only its lead).
Cell cellOf(const SweepRow& row, Column column) {
    if (column == requested) return row.requestedHz;
    if (column == part) return row.part;
    if (row.refusedStep) return {};
    switch (column) {
        case r1:
            return row.r1Ohms;
        case r2:
            return row.r2Ohms;
        case r3:
            return row.r3Ohms;
        case c1:
            return row.c1Farads;
        case ideal:
            return row.asBuilt.circuit.idealFrequencyHz;
        case asBuilt:
            return row.asBuilt.circuit.frequencyHz;
        case error:
            return row.asBuilt.circuit.errorPercent;
        case trimmedError:
            return row.asBuilt.trim.errorPercent;
        case solvedMerit:
            return row.solvedMerit ? Cell(100 * *row.solvedMerit) : Cell();
        case simulated:
            return row.simulation ? Cell(row.simulation->result.frequencyHz) : Cell();
        case simulatedError:
            return row.simulatedErrorPercent ? Cell(*row.simulatedErrorPercent) : Cell();
        default:
            return {};
    }
}

// The warnings as one text of sentences: "May not oscillate: ... below 1.2. The output turns
// back ...", each ended by its stop, a stop added to one that has none.
std::string sentences(const std::vector<std::string>& texts) {
    std::string all;
    for (const std::string& text : texts) {
        if (text.empty()) continue;
        all += (all.empty() ? "" : " ") + text;
        if (std::string_view(".!?").find(text.back()) == std::string_view::npos) all += '.';
    }
    return all;
}

// The fields of `row` in `columns`, each number formatted by `real`, then the warnings joined.
template <class Format>
std::vector<std::string> fieldsOf(const SweepRow& row, std::span<const Column> columns,
                                  Format real) {
    std::vector<std::string> fields;
    for (Column column : columns) {
        fields.push_back(std::visit(
            [&](const auto& value) -> std::string {
                using Value = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<Value, std::monostate>) {
                    return "";
                } else if constexpr (std::is_same_v<Value, std::string>) {
                    return value;
                } else {
                    return real(value);
                }
            },
            cellOf(row, column)));
    }
    fields.push_back(sentences(row.warnings));
    return fields;
}

// The fields padded to their columns' widths (the last, the warnings, as it is), their control
// characters escaped.
std::string textLine(const std::vector<std::string>& fields, std::span<const Column> columns) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        std::string field = escapeControls(fields[i]);
        if (i < columns.size()) {
            field.resize(std::max<std::size_t>(field.size(), columnNames[columns[i]].width), ' ');
        }
        line += field + (i + 1 < fields.size() ? " " : "");
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line + "\n";
}

std::string csvHeader(std::span<const Column> columns) {
    std::vector<std::string> names;
    for (Column column : columns) names.push_back(columnNames[column].csv);
    names.push_back("warnings");
    return csvLine(names);
}

std::string textHeader(std::span<const Column> columns) {
    std::vector<std::string> names;
    for (Column column : columns) names.push_back(columnNames[column].text);
    names.push_back("warnings");
    return textLine(names, columns);
}

std::string csvRow(const SweepRow& row, std::span<const Column> columns) {
    // Each number the shortest decimal of its own precision.
    return csvLine(fieldsOf(row, columns, [](auto x) { return shortestDecimal(x); }));
}

std::string textRow(const SweepRow& row, std::span<const Column> columns) {
    return textLine(fieldsOf(row, columns, [](auto x) { return threeDigits(x); }), columns);
}

// The member of `column` in `row`, when the row has a value there.
void writeCell(JsonWriter& json, const SweepRow& row, Column column) {
    std::visit(
        [&](const auto& value) {
            if constexpr (!std::is_same_v<std::decay_t<decltype(value)>, std::monostate>) {
                if (columnNames[column].json) json.member(columnNames[column].json, value);
            }
        },
        cellOf(row, column));
}

// A design's row again under the names of `design --json`, which every JSON output shares: the
// part, C1, the resistors as rounded, the circuit as built and, when simulated, the simulation.
void writeDesignNames(JsonWriter& json, const SweepRow& row) {
    json.member("amplifierPart", row.part)
        .member("capacitorFarads", row.c1Farads)
        .member("r1Standard", row.r1Ohms)
        .member("r2Standard", row.r2Ohms)
        .member("r3Standard", row.r3Ohms);
    writeCircuitMember(json, row.asBuilt);
    if (row.simulation) {
        writeSimulationMember(json, *row.simulation, row.asBuilt.circuit.frequencyHz);
    }
}

// The lead column, then either refused and message (and a part that leads as "amplifierPart"),
// or the other columns that have a value, the warnings and the design's names; last the format.
std::string jsonRow(const SweepRow& row, std::span<const Column> columns) {
    std::string text;
    JsonWriter json(text, spacedJson);
    json.openObject();
    if (row.refusedStep) {
        writeCell(json, row, columns.front());
        json.member("refused", *row.refusedStep).member("message", row.warnings.front());
        if (columns.front() == part) json.member("amplifierPart", row.part);
    } else {
        for (Column column : columns) writeCell(json, row, column);
        json.name("warnings").openArray();
        for (const std::string& warning : row.warnings) json.value(warning);
        json.closeArray();
        writeDesignNames(json, row);
    }
    json.closeDocument();
    return text + "\n";
}

std::string rowText(RowFormat format, const SweepRow& row, std::span<const Column> columns) {
    switch (format) {
        case RowFormat::json:
            return jsonRow(row, columns);
        case RowFormat::csv:
            return csvRow(row, columns);
        case RowFormat::text:
            break;
    }
    return textRow(row, columns);
}

std::string headerText(RowFormat format, std::span<const Column> columns) {
    switch (format) {
        case RowFormat::json:
            return "";
        case RowFormat::csv:
            return csvHeader(columns);
        case RowFormat::text:
            break;
    }
    return textHeader(columns);
}

}  // namespace

std::string sweepHeader(RowFormat format) { return headerText(format, sweepColumns); }

std::string sweepRowText(RowFormat format, const SweepRow& row) {
    return rowText(format, row, sweepColumns);
}

std::string compareHeader(RowFormat format, bool solved) {
    return solved ? headerText(format, solvedCompareColumns) : headerText(format, compareColumns);
}

std::string compareRowText(RowFormat format, const SweepRow& row, bool solved) {
    return solved ? rowText(format, row, solvedCompareColumns)
                  : rowText(format, row, compareColumns);
}

}  // namespace astable
