#pragma once
// The search for stock values that hit a frequency: every R2, R3 and C1 of the space with the
// two table values of R1 around the one that hits the target, ranked cheaply by a linear
// estimate of their spread; the best of them are then spread by a Monte Carlo (solve_merit.h).
// Pure functions of values.

#include <cstddef>
#include <optional>
#include <vector>

#include "circuit/circuit_model.h"
#include "circuit/spread.h"

namespace astable {

// The constraints every candidate keeps; each is a default the user can see.
struct SolveLimits {
    double r1MinOhms = 1e3;
    double r1MaxOhms = 1e6;
    double resistorMinOhms = 0;  // --r-range narrows every resistor
    double resistorMaxOhms = 1e300;
    double dividerMinOhms = 10e3;  // R2 + R3
    double betaMin = 0.05;
    double betaMax = 0.5;
    double biasDropFraction = 0.01;  // bias current x R1 against the threshold beta x Vsat
};

// How far the op-amp's gain-bandwidth and slew rate stray from the part's typical figures, as
// factors of them: each drawn evenly between its low and high factor.
struct OpampSpread {
    double gainBandwidthLow;
    double gainBandwidthHigh;
    double slewRateLow;
    double slewRateHigh;
};

// The low factor of a figure: its datasheet minimum over its typical value where the library
// has one, else `spreadPercent` below typical.
double lowFactorOf(double typical, std::optional<double> datasheetMinimum, double spreadPercent);

// The op-amp's spread of `spreadPercent` either side of typical, each low end from lowFactorOf.
OpampSpread opampSpreadOf(const PartFigures& part, std::optional<double> gainBandwidthMinHz,
                          std::optional<double> slewRateMinVoltsPerSecond, double spreadPercent);

// The values the search may take: ascending, each with how many there are (none: any number).
struct SolveSpace {
    std::vector<double> resistors;
    std::vector<int> resistorCounts;  // empty: unlimited; else one per resistor
    std::vector<double> capacitors;
};

// The capacitors of the E series of `perDecade` values (6, 12 or 24) from 100 pF to 10 uF.
std::vector<double> capacitorSeries(int perDecade);

// The parts a user has: each value with how many of it.
struct StockValue {
    double value;
    int count;
};
struct Stock {
    std::vector<StockValue> resistors;
    std::vector<StockValue> capacitors;
};

// The space of `stock`'s values: its resistors with their counts (a value listed twice counts
// twice), its capacitors; a kind the stock does not list is taken from `resistors` or
// `capacitors`, the table and the series.
SolveSpace stockSpace(const Stock& stock, const std::vector<double>& resistors,
                      const std::vector<double>& capacitors);

// What the search needs to know of the request and the circuit.
struct SolveProblem {
    double requestedHz;
    OperatingConditions conditions;
    Tolerances tolerances;
    OpampSpread opamp;
    SolveLimits limits;
    std::optional<double> inputBiasAmps;       // where the library gives one
    std::optional<double> commonModeMaxVolts;  // the largest threshold the inputs take
    SolveSpace space;
    std::optional<double> dutyPercent;  // the steering diodes' circuit, for this duty
};

// The duty `problem` asks for: 50% unless the diodes set another.
double requestedDutyPercent(const SolveProblem& problem);

// One set of values the search found, with its cheap estimate.
struct RoughCandidate {
    CircuitValues values;
    double estimatedErrorFraction;  // of the nominal frequency from the target
    double estimatedMerit;          // |error| + 3 sigma of the linear spread estimate
};

// The constraints, as bits of a set.
enum Constraint : unsigned {
    r1Range = 1,        // R1 from r1MinOhms to r1MaxOhms
    resistorRange = 2,  // every resistor within --r-range
    dividerSum = 4,     // R2 + R3 at least dividerMinOhms
    betaRange = 8,      // beta from betaMin to betaMax
    commonMode = 16,    // the thresholds inside the inputs' common-mode range
    biasRule = 32,      // bias current x R1 against the threshold
};
inline constexpr unsigned everyConstraint = 63;

// The constraints of `problem` that a divider R2, R3 breaks, whatever R1 is.
unsigned dividerBreaks(double r2Ohms, double r3Ohms, const SolveProblem& problem);

// The constraints of `problem` that R1 breaks with a divider of `beta`.
unsigned r1Breaks(double r1Ohms, double beta, const SolveProblem& problem);

// The constraints of `problem` that `values` break.
unsigned brokenConstraints(const CircuitValues& values, const SolveProblem& problem);

// `problem` without the constraints of the set `relaxed`.
SolveProblem withoutConstraints(SolveProblem problem, unsigned relaxed);

// The values nearest the target when no values keep every constraint: the search's best with
// one constraint left out (the first of those that give any, in the order of their bits, by
// the estimated merit), else with all of them left out; none when even that finds no values.
struct NearestMiss {
    std::optional<CircuitValues> values;
    unsigned breaks = 0;  // the constraints that the values break
};
NearestMiss nearestMiss(const SolveProblem& problem);

// The saturation voltage the search works with: the upper rail, the search taking the rails as
// symmetric; on a single supply half the output's swing, about a reference at its middle.
double searchSaturationVolts(const SolveProblem& problem);

// Whether the space has every resistor of `values` as many times as the circuit uses it: R1,
// R2, R3 and, where the circuit has them, R1b and R3a (a value of R1a and R1b counts twice).
bool inStock(const SolveSpace& space, const CircuitValues& values);

// The circuit of `problem` for the values the search found with one R1 and one R3 (its
// Thevenin resistance): on a single supply R3a and R3b of the space that put the reference
// nearest the middle of the output's swing with that R3 in parallel; with the diodes, R1a and
// R1b of the space whose halves, less the op-amp's share of the period, give the frequency and
// the duty asked for, the pair of neighbours nearest both. Other problems keep the values. Each
// part it chooses is one the stock still has with the others (inStock); none when the space
// holds no such values near the ones wanted.
std::optional<CircuitValues> builtCircuit(const CircuitValues& found, const SolveProblem& problem);

// The `count` candidates of the space with the smallest estimated merit, best first (ties by
// the values, so that the order is fixed), each within the constraints (the R ranges, the
// divider, beta, the bias rule and the common-mode range) and the stock's counts.
std::vector<RoughCandidate> roughCandidates(const SolveProblem& problem, std::size_t count);

}  // namespace astable
