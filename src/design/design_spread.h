#pragma once
// `design --spread`: the options of the tolerance spread, the spread of a design, the netlists
// of its worst corners and the histogram of its boards.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "circuit/histogram.h"
#include "circuit/netlist.h"
#include "circuit/spread.h"
#include "common/design_state.h"
#include "common/failure.h"
#include "os/session_signals.h"

namespace astable {

// The spread's options as given: --spread and the texts of its settings.
struct SpreadOptions {
    bool spread = false;
    std::optional<std::string> capTolerance;
    std::optional<std::string> samples;
    std::optional<std::string> seed;
    std::optional<std::string> distribution;
};

struct SpreadSettings {
    double capacitorTolerancePercent = 10;
    std::uint64_t samples = 10000;
    std::uint64_t seed = 1;
    Distribution distribution = Distribution::normal;
};

// "normal" or "uniform".
const char* distributionName(Distribution distribution);

// The capacitor's tolerance of a text, a number of percent from 0 to 50, or none.
std::optional<double> capacitorToleranceOf(const std::string& text);

// The settings of `options`, or the failure naming the option: --cap-tolerance a number
// from 0 to 50, --samples a whole number from 1 to maxSamples, --seed a whole number from 0 to
// 2^64 - 1, each as plain digits, --distribution normal or uniform. A setting without --spread is
// refused: it would change nothing.
Result<SpreadSettings> spreadSettingsOf(const SpreadOptions& options);

struct SimulatedCorner {
    Corner corner;  // all 0 for the design as rounded
    double frequencyHz;
};

struct SpreadReport {
    double nominalHz;  // the design as rounded, as built
    Tolerances tolerances;
    SpreadSettings settings;
    WorstCase worst;
    SpreadStatistics statistics;
    std::vector<double> sortedHz;  // the boards' frequencies, ascending
    // With --simulate: the design as rounded, the slowest and the fastest corner.
    std::vector<SimulatedCorner> simulated;
};

// The spread of `state`'s design as rounded, built with `part`: its resistors at the tolerance
// of the table it was rounded with, C1 at the settings', the Monte Carlo on every core. A design
// whose frequency as built cannot be worked out is a failure.
Result<SpreadReport> spreadOf(const DesignState& state, const PartFigures& part,
                              const SpreadSettings& settings);

// The netlists of the slowest and the fastest corner: `nominal` with the corner's values and
// op-amp, sized from the corner's own as-built period.
std::vector<NetlistInputs> cornerNetlists(const NetlistInputs& nominal, const DesignState& state,
                                          const SpreadReport& spread);

// The histogram of the boards of `spread` drawn by gnuplot on `terminal` (`columns` x `rows`
// for the dumb one): the picture's bytes.
Result<std::string> drawHistogram(const SpreadReport& spread, const DesignState& state,
                                  const std::string& designType, PlotTerminal terminal, int columns,
                                  int rows, double timeLimitSeconds, SessionSignals& signals);

}  // namespace astable
