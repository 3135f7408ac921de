#include "design/design_spread.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

#include "calc/standard_values.h"
#include "circuit/design_as_built.h"
#include "circuit/text_values.h"
#include "common/decimal.h"
#include "common/engineering.h"
#include "design/engines.h"

namespace astable {
namespace {

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

const char* distributionName(Distribution distribution) {
    return distribution == Distribution::uniform ? "uniform" : "normal";
}

std::optional<double> capacitorToleranceOf(const std::string& text) {
    const std::optional<double> percent = parseGivenDecimal(text);
    if (!percent || !(*percent >= 0 && *percent <= 50)) return std::nullopt;
    return percent;
}

Result<SpreadSettings> spreadSettingsOf(const SpreadOptions& options) {
    SpreadSettings settings;
    const std::pair<const char*, const std::optional<std::string>*> given[] = {
        {"--cap-tolerance", &options.capTolerance},
        {"--samples", &options.samples},
        {"--seed", &options.seed},
        {"--distribution", &options.distribution},
    };
    for (const auto& [option, text] : given) {
        if (*text && !options.spread) return Failure{std::string(option) + " needs --spread"};
    }
    if (options.capTolerance) {
        const std::optional<double> percent = capacitorToleranceOf(*options.capTolerance);
        if (!percent) {
            return Failure{"--cap-tolerance needs a number of percent from 0 to 50, not " +
                           quoted(*options.capTolerance)};
        }
        settings.capacitorTolerancePercent = *percent;
    }
    if (options.samples) {
        const Result<std::uint64_t> samples =
            wholeNumberOf("--samples", *options.samples, 1, maxSamples);
        if (const Failure* failure = failureOf(samples)) return *failure;
        settings.samples = std::get<std::uint64_t>(samples);
    }
    if (options.seed) {
        const Result<std::uint64_t> seed =
            wholeNumberOf("--seed", *options.seed, 0, std::numeric_limits<std::uint64_t>::max());
        if (const Failure* failure = failureOf(seed)) return *failure;
        settings.seed = std::get<std::uint64_t>(seed);
    }
    if (options.distribution) {
        if (*options.distribution != "normal" && *options.distribution != "uniform") {
            return Failure{"--distribution needs normal or uniform, not " +
                           quoted(*options.distribution)};
        }
        settings.distribution =
            *options.distribution == "uniform" ? Distribution::uniform : Distribution::normal;
    }
    return settings;
}

Result<SpreadReport> spreadOf(const DesignState& state, const PartFigures& part,
                              const SpreadSettings& settings) {
    const CircuitValues nominal = standardValuesOf(state);
    const OperatingConditions conditions = conditionsOf(state, part);
    SpreadReport spread{};
    spread.nominalHz = asBuiltFrequencyHz(nominal, conditions);
    if (!std::isfinite(spread.nominalHz)) {
        return Failure{"--spread: the frequency as built cannot be worked out"};
    }
    spread.tolerances = {static_cast<double>(tableForTolerance(state.tolerancePercent).percent),
                         settings.capacitorTolerancePercent};
    spread.settings = settings;
    spread.worst = worstCase(nominal, conditions, spread.tolerances);
    spread.sortedHz = monteCarloFrequencies(nominal, conditions, spread.tolerances,
                                            settings.distribution, settings.samples, settings.seed,
                                            std::max(std::thread::hardware_concurrency(), 1u));
    std::sort(spread.sortedHz.begin(), spread.sortedHz.end());
    spread.statistics = spreadStatistics(spread.sortedHz, widenedDecimal(state.frequencyHz));
    return spread;
}

std::vector<NetlistInputs> cornerNetlists(const NetlistInputs& nominal, const DesignState& state,
                                          const SpreadReport& spread) {
    std::vector<NetlistInputs> netlists;
    for (const CornerFrequency& worst : {spread.worst.low, spread.worst.high}) {
        const CircuitValues values =
            valuesAtCorner(standardValuesOf(state), spread.tolerances, worst.corner);
        NetlistInputs netlist = nominal;
        setTimingParts(netlist, values);
        if (worst.corner.opAmp != 0) netlist.part = slowestPart(nominal.part);
        netlist.predictedPeriodSeconds = 1 / worst.frequencyHz;
        netlist.waveformFile.clear();
        netlists.push_back(netlist);
    }
    return netlists;
}

Result<std::string> drawHistogram(const SpreadReport& spread, const DesignState& state,
                                  const std::string& designType, PlotTerminal terminal, int columns,
                                  int rows, double timeLimitSeconds, SessionSignals& signals) {
    HistogramInputs histogram{};
    histogram.terminal = terminal;
    histogram.columns = columns;
    histogram.rows = rows;
    histogram.dataFile = plotDataFile;
    histogram.outputFile = plotOutputFile;
    histogram.partName = state.amplifierPart;
    histogram.designType = designType;
    histogram.tolerances = spread.tolerances;
    histogram.samples = spread.settings.samples;
    histogram.requestedHz = widenedDecimal(state.frequencyHz);
    histogram.nominalHz = spread.nominalHz;
    histogram.worst = spread.worst;
    const Result<std::string> script = histogramScript(spread.sortedHz, histogram);
    if (const auto* failure = std::get_if<Failure>(&script)) return *failure;
    return drawPlot(std::get<std::string>(script), histogramData(spread.sortedHz, histogram),
                    terminal, timeLimitSeconds, signals);
}

}  // namespace astable
