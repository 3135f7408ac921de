#pragma once
// The figure of merit of a set of stock values and the ranking of the best ones: a Monte Carlo
// of boards built from them, the op-amp's gain-bandwidth and slew rate drawn with the parts, and
// the worst distance of its 99.7% band from the target. The figures depend only on the seed,
// never on the number of threads.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "design/design_spread.h"
#include "design/solve/solve_search.h"

namespace astable {

struct SolveSettings {
    std::size_t top = 5;
    std::uint64_t samples = 4000;
    std::uint64_t seed = 1;
    unsigned threads = 1;
};

struct SolvedCandidate {
    CircuitValues values;
    double beta;
    double nominalHz;  // as built, with the part's typical figures
    double errorPercent;
    double dutyPercent;   // as built
    SpreadReport spread;  // its boards' figures; sortedHz is left empty
    // max(|p00135 - f|, |p99865 - f|) / f; on a single supply or with the diodes, plus the
    // duty's distance from the one asked for (in points, over 100)
    double merit;
};

// The frequencies of `samples` boards of `values`, ascending: the resistors and C1 drawn as
// monteCarloFrequencies draws them, the op-amp's figures each drawn evenly within `problem`'s
// spread, the period read between the four boards of its extreme figures (linear in the
// reciprocal of each figure, as the edge's delay goes).
std::vector<double> boardFrequencies(const CircuitValues& values, const SolveProblem& problem,
                                     std::uint64_t samples, std::uint64_t seed);

// The worst distance of the 99.7% band of `statistics` from `requestedHz`, as a fraction of it.
double meritOf(const SpreadStatistics& statistics, double requestedHz);

// `values` with its frequency as built, its spread and its merit; the spread's worst case only
// when `withCorners` (it costs 16 evaluations of the model).
SolvedCandidate solvedCandidate(const CircuitValues& values, const SolveProblem& problem,
                                const SolveSettings& settings, bool withCorners);

// Orders `candidates` by merit; among those within 0.1% (of the target) of the best merit of
// their group, fewer distinct resistor values first, then fewer resistors outside 10 k to 100 k,
// then the larger C1, then the merit and the values.
void rankCandidates(std::vector<SolvedCandidate>& candidates);

// The best settings.top candidates of `problem`: the search's best 4 x top by its estimate, in
// the circuit of the problem (builtCircuit; those the stock cannot build left out), spread by the
// Monte Carlo on settings.threads threads, ranked.
std::vector<SolvedCandidate> solve(const SolveProblem& problem, const SolveSettings& settings);

// The cheapest tolerance classes for `values` whose 99.7% band stays within +-withinPercent
// of the target: resistors 10, 5 then 1%, for each the capacitor 20, 10, 5, 2 then 1%.
struct AccuracyCost {
    double withinPercent;
    std::optional<Tolerances> classes;  // none when no class suffices
    double bandLowPercent;              // of the classes found, or of the tightest ones
    double bandHighPercent;
    std::string limitedBy;  // when none suffices: what keeps the band wide
};

AccuracyCost accuracyCost(const CircuitValues& values, const SolveProblem& problem,
                          const SolveSettings& settings, double withinPercent);

}  // namespace astable
