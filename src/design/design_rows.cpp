#include "design/design_rows.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "circuit/circuit_lines.h"
#include "circuit/part_use.h"
#include "common/decimal.h"
#include "common/exit_status.h"
#include "design/design_output.h"
#include "design/design_pipeline.h"
#include "design/solve/solve_plan.h"

namespace astable {

std::vector<double> sweepFrequencies(double fromHz, double toHz, std::size_t points) {
    std::vector<double> frequencies(points);
    // In logarithms: the ratio of the ends, and a point's multiple of the first, may leave the
    // doubles' range where no point does (1e-300 to 1e300).
    const double logFrom = std::log(fromHz);
    const double logRatio = std::log(toHz) - logFrom;
    for (std::size_t i = 0; i < points; ++i) {
        const double hertz =
            std::exp(logFrom + logRatio * static_cast<double>(i) / static_cast<double>(points - 1));
        // The frequency the design stores for the point, as people write it: 1000, not
        // 999.9999999999998.
        frequencies[i] = widenedDecimal(valueOf(shortestDecimal(hertz)));
    }
    frequencies.front() = fromHz;
    frequencies.back() = toHz;
    return frequencies;
}

SweepRow sweepRowOf(double requestedHz, const DesignReport& report) {
    const DesignState& state = report.state;
    SweepRow row;
    row.requestedHz = requestedHz;
    row.r1Ohms = state.r1Standard;
    row.r2Ohms = state.r2Standard;
    row.r3Ohms = state.r3Standard;
    row.c1Farads = state.capacitorFarads;
    row.part = state.amplifierPart;
    row.asBuilt = report.asBuilt;
    row.simulation = report.simulation;
    if (row.simulation) {
        row.simulatedErrorPercent =
            percentFromModel(row.simulation->result.frequencyHz, widenedDecimal(state.frequencyHz));
    }
    row.warnings = designWarnings(report);
    row.timingHolds =
        report.asBuilt.circuit.oscillates &&
        !(report.chosenPart && inputDiodesConduct(report.chosenPart->part, partInCircuit(report)));
    return row;
}

SweepRow refusedSweepRow(double requestedHz, const Refused& refused) {
    SweepRow row;
    row.requestedHz = requestedHz;
    row.refusedStep = refused.step;
    row.warnings = {refused.refusal.oneLine()};
    return row;
}

double rankingError(const SweepRow& row) {
    return row.solvedMerit ? 100 * *row.solvedMerit : row.asBuilt.trim.errorPercent;
}

bool comparedBefore(const SweepRow& a, const SweepRow& b) {
    if (a.refusedStep.has_value() != b.refusedStep.has_value()) return !a.refusedStep;
    if (!a.refusedStep && a.timingHolds != b.timingHolds) return a.timingHolds;
    if (!a.refusedStep) {
        // An error that is no number compares with nothing: such a row comes after every error.
        const double aError = std::abs(rankingError(a));
        const double bError = std::abs(rankingError(b));
        if (std::isnan(aError) != std::isnan(bError)) return !std::isnan(aError);
        if (!std::isnan(aError) && aError != bError) return aError < bError;
    }
    return a.part < b.part;
}

std::vector<SweepPlotPoint> sweepPlotPoints(const std::vector<SweepRow>& rows) {
    std::vector<SweepPlotPoint> points;
    for (const SweepRow& row : rows) {
        if (!row.refusedStep) {
            const CircuitAsBuilt& circuit = row.asBuilt.circuit;
            points.push_back({row.requestedHz, circuit.errorPercent,
                              percentFromModel(circuit.idealFrequencyHz, row.requestedHz),
                              row.simulatedErrorPercent});
        }
    }
    return points;
}

Result<std::vector<ComparedPart>> comparedParts(const DesignInputs& inputs,
                                                const PartsLibrary& library,
                                                const std::filesystem::path& file,
                                                TableCache& tables,
                                                const std::optional<SolveSettings>& solve) {
    const double requestedHz = valueOf(inputs.frequency);
    std::vector<ComparedPart> compared;
    for (const LibraryPart& part : library.parts) {
        auto chosen = std::get<ChosenPart>(choosePart(library, file, part.name));
        auto designed = designOf(inputs, chosen, tables);
        if (auto* fault = std::get_if<TableFault>(&designed)) {
            return Failure{tableFaultMessage(*fault)};
        }
        if (auto* refused = std::get_if<Refused>(&designed)) {
            if (std::string_view(refused->step) == "frequency") {
                return Failure{refused->refusal.oneLine(), exitStatus::refused};
            }
            SweepRow row = refusedSweepRow(requestedHz, *refused);
            row.part = part.name;
            compared.push_back({row, std::nullopt});
            continue;
        }
        const DesignReport& report = std::get<DesignReport>(designed);
        compared.push_back({sweepRowOf(requestedHz, report), report});
        if (solve) {
            compared.back().row.solvedMerit =
                solvedMeritOf(inputs, chosen, library, tables, *solve);
        }
    }
    std::stable_sort(
        compared.begin(), compared.end(),
        [](const ComparedPart& a, const ComparedPart& b) { return comparedBefore(a.row, b.row); });
    return compared;
}

}  // namespace astable
