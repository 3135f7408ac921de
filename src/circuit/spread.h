#pragma once
// How far the frequency of boards built from the design's values strays with the parts'
// tolerances: the worst case at the 16 corners of the as-built model, and a Monte Carlo of many
// boards whose figures depend only on the seed, never on the number of threads or the machine.

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "circuit/circuit_model.h"

namespace astable {

// Each part's tolerance, in percent of its value: the resistors' (R1, R2, R3) and C1's.
struct Tolerances {
    double resistorPercent;
    double capacitorPercent;
};

// Where each part sits in its tolerance: +1 at value x (1 + tolerance), -1 at x (1 - tolerance),
// 0 at its value; the op-amp -1 at its slowest (slowestPart), 0 at its typical figures. R1b
// and the steering diodes' drop (within 10%) go with R1, as each slows C1 the same way; R3a
// goes with R3.
struct Corner {
    int r1;
    int c1;
    int r2;
    int r3;
    int opAmp = 0;
};

// How the share by which each part's value strays from it is drawn, for a tolerance t: normal
// with a standard deviation of t / 3, cut off at t; or uniform over -t to +t.
enum class Distribution { normal, uniform };

// Typical gain-bandwidth and slew rate are not guaranteed: `part` at its datasheet minimum where
// it has one, else at 30% below its typical figure.
PartFigures slowestPart(const PartFigures& part);

// `conditions` with the op-amp and the diodes' drop at `corner`'s.
OperatingConditions conditionsAtCorner(const OperatingConditions& conditions, const Corner& corner);

struct CornerFrequency {
    Corner corner;
    double frequencyHz;
};

struct WorstCase {
    CornerFrequency low;   // the slowest corner
    CornerFrequency high;  // the fastest
};

// The values of `nominal` at `corner` of `tolerances`.
CircuitValues valuesAtCorner(const CircuitValues& nominal, const Tolerances& tolerances,
                             const Corner& corner);

// The as-built frequency at each of the 16 corners of the resistors and C1, the lowest with the
// op-amp at its slowest and the highest with its typical figures (on a tie, the first in the
// order r1, c1, r2, r3 with -1 before +1, r3 changing fastest).
WorstCase worstCase(const CircuitValues& nominal, const OperatingConditions& conditions,
                    const Tolerances& tolerances);

// The as-built frequency of boards whose parts lie within `tolerances` of `nominal`, fast: the
// edge delay comes from a grid of gridPoints x gridPoints evaluations of edgeDelaySeconds over
// the rectangle of ln(beta) and ln(R1*C1) that the tolerances span, read back by bilinear
// interpolation (a board outside the rectangle is extrapolated from its edge cell), on the
// rails about the nominal reference, with the nominal R1b / R1a and diodes' drops; each board's
// ideal period is its own, with the drops at the nominal currents (a board's own currents move
// them by a few millivolts at most, where their spread moves them by tens). The delay is smooth
// there: a gain-bandwidth-limited edge's goes as ln(beta^2 R1 C1) / beta, nearly linear in both
// logarithms. Against asBuiltFrequencyHz over random boards of the three parts, the 1% to 10%
// resistor tables and C1 tolerances of 0% to 50%, the frequency stays within 0.05%
// (tests/spread_test.cpp). A grid point is evaluated when a board first needs it (boards drawn with
// a third of the tolerance as sigma seldom reach the corners of the rectangle): at most 81
// evaluations, about 0.5 ms, and a board then about 0.1 us with its random draws, where
// asBuiltFrequencyHz takes 2 to 4 us. The shaped circuits (steered by diodes, or on one supply)
// take a grid of shapedGridPoints x shapedGridPoints: each of their evaluations integrates both
// halves, which differ, and their boards' error is R1b's and the drops', held at nominal, not
// the grid's (up to 0.66% with 10% resistors, the same to 0.01% on 3 x 3 as on 9 x 9; 0.04% with
// R1b moving with R1a). A model serves one thread.
class BoardModel {
public:
    static constexpr int gridPoints = 9;
    static constexpr int shapedGridPoints = 3;

    BoardModel(const CircuitValues& nominal, const OperatingConditions& conditions,
               const Tolerances& tolerances);

    // Where a board lies on the grid, with what of its frequency does not depend on the op-amp's
    // gain-bandwidth and slew rate: the same on every model of the same nominal values,
    // tolerances and rails, so that one place serves the models of several op-amps.
    struct Place {
        double beta;
        double idealPeriodSeconds;
        int betaCell;
        double betaShare;  // the place in the cell, 0 to 1 inside
        int rcCell;
        double rcShare;
    };

    // The place of the board `values`, its diodes' drop `diodeDeviation` (-1 to 1) of the way
    // through their spread.
    Place place(const CircuitValues& values, double diodeDeviation) const;

    // The frequency of the board at `place`.
    double frequencyHz(const Place& place);

    // The frequency of the board `values` with its diodes' `diodeDeviation`.
    double frequencyHz(const CircuitValues& values, double diodeDeviation) {
        return frequencyHz(place(values, diodeDeviation));
    }

private:
    // `points` evenly spaced points from `from` by `step`.
    struct Axis {
        Axis() = default;
        Axis(double first, double last, int points);
        // The cell of `x` and its place in it (0 to 1 inside).
        std::pair<int, double> cell(double x) const;
        double from = 0;
        double step = 0;
        int points = 2;
    };

    // Works out the delays at the corners of cell (i, j) that are not known yet.
    void prepareCell(int i, int j);

    Axis beta_;  // ln(beta)
    Axis rc_;    // ln(R1 C1)
    OperatingConditions conditions_;
    Rails rails_;                            // about the nominal reference
    Charging charging_;                      // the nominal one: R1b / R1a and the diodes' drop
    double delays_[gridPoints][gridPoints];  // each read once its cell is ready
    bool known_[gridPoints][gridPoints] = {};
    bool ready_[gridPoints - 1][gridPoints - 1] = {};
};

// The most boards a Monte Carlo is asked for: 80 MB of frequencies.
inline constexpr std::uint64_t maxSamples = 10'000'000;
// The samples of one generator: a block of a Monte Carlo is its unit of work for a thread.
inline constexpr std::uint64_t samplesPerBlock = 65536;

// The frequencies of `samples` boards, in sample order, the op-amp at its typical figures. Each
// part is drawn independently by `distribution`: normal, a standard deviation of a third of its
// tolerance, cut off at the tolerance by drawing again; or uniform over its tolerance; R1b, R3a
// and the diodes' drop (within 10%) after R3, each only where the circuit has it. Block b of
// samplesPerBlock samples has its own std::mt19937_64 seeded from (seed, b) through std::seed_seq,
// and its own mapping to the distribution (53-bit uniforms; Marsaglia's polar method for the
// normal), both fixed by their definitions, so that a seed gives the same frequencies everywhere.
// The blocks run on up to `threads` threads (this one among them) and land in their own places. The
// frequency of a board is BoardModel's.
std::vector<double> monteCarloFrequencies(const CircuitValues& nominal,
                                          const OperatingConditions& conditions,
                                          const Tolerances& tolerances, Distribution distribution,
                                          std::uint64_t samples, std::uint64_t seed,
                                          unsigned threads);

// The same boards, each with the op-amp of each of `opAmps` in turn: frequency k of board i at
// i x opAmps.size() + k. The conditions differ only in the op-amp's gain-bandwidth and slew
// rate (the rails are those of the first), so each board is drawn and placed on the grids once.
std::vector<double> monteCarloFrequencies(const CircuitValues& nominal,
                                          std::span<const OperatingConditions> opAmps,
                                          const Tolerances& tolerances, Distribution distribution,
                                          std::uint64_t samples, std::uint64_t seed,
                                          unsigned threads);

struct SpreadStatistics {
    double meanHz;
    double stdDevHz;        // the sample standard deviation (n - 1), 0 for one sample
    double p00135Hz;        // the 0.135th percentile: 3 sigma below the mean for a normal spread
    double p99865Hz;        // the 99.865th: 3 sigma above
    double within1Percent;  // the fraction of boards within +-1% of the frequency asked for
    double within2Percent;
    double within5Percent;
};

// The statistics of `sortedHz` (ascending, not empty, finite) against `requestedHz`. The sums
// run in the order of the samples; a percentile p is the nearest rank: the sample of rank
// ceil(p / 100 x n), counted from 1, at least 1.
SpreadStatistics spreadStatistics(const std::vector<double>& sortedHz, double requestedHz);

}  // namespace astable
