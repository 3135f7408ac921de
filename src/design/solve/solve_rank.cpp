/*
 * Scores sets of stock values by simulating many boards of each and puts the best in order. In
 * solve, rough candidates from the search become real circuits, duplicates drop out, each circuit
 * is spread by solvedCandidate, and rankCandidates orders them before the list is cut. The work is
 * shared between threads, but each item writes only its own slot and draws from the given seed, so
 * the figures do not depend on the thread count. accuracyCost uses the same Monte Carlo to find
 * which part tolerances one set of values needs.
 */
#include "design/solve/solve_rank.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <random>
#include <set>
#include <system_error>
#include <thread>
#include <tuple>

namespace astable {
namespace {

// Merits closer than this to the best of their group are ties.
constexpr double meritTie = 0.001;

// Where `factor` lies between `low` and `high` in the reciprocal: 0 at low, 1 at high.
double reciprocalWeight(double factor, double low, double high) {
    // Without a spread low equals high and the division would be 0 / 0; weight 0 then picks the
    // low board, which is the same as the high one.
    if (!(high > low)) return 0;
    // The weight is not linear in the factor itself: between 0.5 and 2, a factor of 1 gives (1 -
    // 2) / (0.5 - 2) = 0.67, though it lies a third of the way up.
    return (1 / factor - 1 / low) / (1 / high - 1 / low);
}

// Whether two circuits have the same values, a part one has not (NaN) being one the other has not.
bool sameCircuit(const CircuitValues& a, const CircuitValues& b) {
    // NaN never equals itself, so a plain comparison would keep two identical circuits apart
    // whenever both lack a part.
    auto same = [](double x, double y) { return x == y || (std::isnan(x) && std::isnan(y)); };
    return same(a.r1Ohms, b.r1Ohms) && same(a.r2Ohms, b.r2Ohms) && same(a.r3Ohms, b.r3Ohms) &&
           same(a.c1Farads, b.c1Farads) && same(a.r1LowOhms, b.r1LowOhms) &&
           same(a.r3HighOhms, b.r3HighOhms);
}

OperatingConditions scaledPart(const OperatingConditions& conditions, double gbw, double slew) {
    OperatingConditions scaled = conditions;
    scaled.part.gainBandwidthHz *= gbw;
    scaled.part.slewRateVoltsPerSecond *= slew;
    return scaled;
}

int distinctResistors(const CircuitValues& v) {
    // Exact equality is enough for values picked from a table: 10 k, 22 k and 10 k count as 2. The
    // split resistors are not counted.
    return static_cast<int>(std::set<double>{v.r1Ohms, v.r2Ohms, v.r3Ohms}.size());
}

int outsideMiddleDecade(const CircuitValues& v) {
    int outside = 0;
    // Both ends belong to the decade: of 4.7 k, 10 k and 220 k two are outside.
    for (double r : {v.r1Ohms, v.r2Ohms, v.r3Ohms}) outside += r < 10e3 || r > 100e3;
    return outside;
}

// The order within a group of tied merits.
bool preferred(const SolvedCandidate& a, const SolvedCandidate& b) {
    // Tuples compare from the left, smallest first, so C1 is negated to bring the larger one
    // forward. The merit comes only fourth, since within a group its differences are taken as
    // ties.
    auto key = [](const SolvedCandidate& c) {
        return std::make_tuple(distinctResistors(c.values), outsideMiddleDecade(c.values),
                               -c.values.c1Farads, c.merit, c.values.r1Ohms, c.values.r2Ohms,
                               c.values.r3Ohms);
    };
    return key(a) < key(b);
}

// Runs work(i) for i below `count` on up to `threads` threads, this one among them.
template <class Work>
void onThreads(std::size_t count, unsigned threads, const Work& work) {
    // The shared counter hands each index to exactly one thread, so work(i) needs no lock as long
    // as it writes only to slot i. It must not throw, as an exception leaving a helper thread ends
    // the program.
    std::atomic<std::size_t> next{0};
    auto run = [&] {
        for (std::size_t i; (i = next++) < count;) work(i);
    };
    // Declared after the counter and `run`, which the helpers use by reference: the jthreads join
    // when this vector is destroyed, before those go. All work is therefore done when the function
    // returns.
    std::vector<std::jthread> helpers;
    // Counts from 1 because the calling thread takes a share; 8 threads for 3 items start 2
    // helpers, and 0 threads count as 1.
    for (unsigned t = 1; t < std::min<std::size_t>(std::max(threads, 1u), count); ++t) {
        // A thread that cannot start leaves its share to the others: the result is the same.
        try {
            helpers.emplace_back(run);
        } catch (const std::system_error&) {
            break;
        }
    }
    run();
}

double percentOf(double hz, double requestedHz) { return 100 * (hz - requestedHz) / requestedHz; }

}  // namespace

std::vector<double> boardFrequencies(const CircuitValues& values, const SolveProblem& problem,
                                     std::uint64_t samples, std::uint64_t seed) {
    const OperatingConditions& c = problem.conditions;
    const OpampSpread& o = problem.opamp;
    // Op-amp k at gain-bandwidth k / 2 (0 low, 1 high) and slew rate k % 2.
    const OperatingConditions opAmps[] = {
        scaledPart(c, o.gainBandwidthLow, o.slewRateLow),
        scaledPart(c, o.gainBandwidthLow, o.slewRateHigh),
        scaledPart(c, o.gainBandwidthHigh, o.slewRateLow),
        scaledPart(c, o.gainBandwidthHigh, o.slewRateHigh),
    };
    // The result holds four frequencies for each board, one per op-amp in the order of the array
    // above; the index in `period` relies on that order.
    const std::vector<double> corners = monteCarloFrequencies(
        values, opAmps, problem.tolerances, Distribution::normal, samples, seed, 1);
    // Both halves of the 64-bit seed go in, and the constant keeps this sequence apart from one
    // made of the seed alone.
    std::seed_seq sequence{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32),
                           0x6f70616dU};
    std::mt19937_64 engine(sequence);
    auto even = [&](double low, double high) {
        // The top 53 bits scaled by 2^-53 give a number from 0 up to but not including 1. Unlike
        // uniform_real_distribution, whose method the standard leaves open, this yields the same
        // draws with each library.
        return low + (high - low) * static_cast<double>(engine() >> 11) * 0x1.0p-53;
    };
    std::vector<double> frequencies(samples);
    for (std::uint64_t i = 0; i < samples; ++i) {
        // Gain-bandwidth is drawn before slew rate for each board; swapping the two would change
        // the results for a given seed.
        const double u = reciprocalWeight(even(o.gainBandwidthLow, o.gainBandwidthHigh),
                                          o.gainBandwidthLow, o.gainBandwidthHigh);
        const double w =
            reciprocalWeight(even(o.slewRateLow, o.slewRateHigh), o.slewRateLow, o.slewRateHigh);
        auto period = [&](int g, int s) { return 1 / corners[4 * i + 2 * g + s]; };
        // Interpolates in the period, first along the slew rate at each gain-bandwidth, then
        // between the two. With periods of 1.2 ms and 1.0 ms and w = 0.5, `low` is 1.1 ms.
        const double low = period(0, 0) + w * (period(0, 1) - period(0, 0));
        const double high = period(1, 0) + w * (period(1, 1) - period(1, 0));
        frequencies[i] = 1 / (low + u * (high - low));
    }
    std::sort(frequencies.begin(), frequencies.end());
    return frequencies;
}

double meritOf(const SpreadStatistics& statistics, double requestedHz) {
    // The worse side decides: for 1000 Hz, a band from 980 Hz to 1030 Hz gives 0.03.
    return std::max(std::abs(statistics.p00135Hz - requestedHz),
                    std::abs(statistics.p99865Hz - requestedHz)) /
           requestedHz;
}

SolvedCandidate solvedCandidate(const CircuitValues& values, const SolveProblem& problem,
                                const SolveSettings& settings, bool withCorners) {
    SolvedCandidate solved{};
    solved.values = values;
    solved.beta = feedbackFraction(values);
    const CircuitAsBuilt built =
        circuitAsBuilt(values, values, problem.conditions, problem.requestedHz);
    solved.nominalHz = built.frequencyHz;
    solved.errorPercent = percentOf(solved.nominalHz, problem.requestedHz);
    solved.dutyPercent = built.dutyPercent;
    SpreadReport& spread = solved.spread;
    spread.nominalHz = solved.nominalHz;
    spread.tolerances = problem.tolerances;
    spread.settings = {problem.tolerances.capacitorPercent, settings.samples, settings.seed};
    if (withCorners) spread.worst = worstCase(values, problem.conditions, problem.tolerances);
    // Candidates of one solve share the seed, so they meet the same op-amp draws and differ by
    // their values rather than by luck.
    spread.statistics = spreadStatistics(
        boardFrequencies(values, problem, settings.samples, settings.seed), problem.requestedHz);
    solved.merit = meritOf(spread.statistics, problem.requestedHz);
    // The duty of a dual supply without diodes is the rails' own, nothing to choose.
    if (problem.conditions.singleSupply || problem.dutyPercent) {
        // A duty of 52% where 50% was asked for adds 0.02, as much as a band edge 2% off the
        // target.
        solved.merit += std::abs(solved.dutyPercent - requestedDutyPercent(problem)) / 100;
    }
    return solved;
}

// Ties cannot be part of the first comparison: being within 0.001 is not transitive, and std::sort
// needs an order that is. So the merits are sorted first and the groups reordered afterwards.
void rankCandidates(std::vector<SolvedCandidate>& candidates) {
    std::sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
        return std::tie(a.merit, a.values.r1Ohms, a.values.r2Ohms, a.values.r3Ohms,
                        a.values.c1Farads) < std::tie(b.merit, b.values.r1Ohms, b.values.r2Ohms,
                                                      b.values.r3Ohms, b.values.c1Farads);
    });
    for (auto group = candidates.begin(); group != candidates.end();) {
        // The group is measured from its first merit, not from neighbour to neighbour: of 0.0100,
        // 0.0108 and 0.0112 the first two are tied and the third starts a new group.
        const double best = group->merit;
        const auto end = std::find_if(group, candidates.end(), [&](const SolvedCandidate& c) {
            return c.merit > best + meritTie;
        });
        std::sort(group, end, preferred);
        group = end;
    }
}

std::vector<SolvedCandidate> solve(const SolveProblem& problem, const SolveSettings& settings) {
    // Takes four times what is shown, 20 for a top of 5, because the Monte Carlo may order them
    // differently from the estimate and some may not be buildable.
    const std::vector<RoughCandidate> rough = roughCandidates(problem, 4 * settings.top);
    std::vector<std::optional<CircuitValues>> built(rough.size());
    onThreads(rough.size(), settings.threads,
              [&](std::size_t i) { built[i] = builtCircuit(rough[i].values, problem); });
    // Rough candidates that differ in a value the built circuit sets anew (its R1 on one supply,
    // R1a and R1b with the diodes) can build the same circuit: it is spread and shown once.
    std::vector<CircuitValues> circuits;
    for (const std::optional<CircuitValues>& circuit : built) {
        if (circuit && std::none_of(circuits.begin(), circuits.end(), [&](const CircuitValues& c) {
                return sameCircuit(c, *circuit);
            })) {
            circuits.push_back(*circuit);
        }
    }
    std::vector<std::optional<SolvedCandidate>> spread(circuits.size());
    onThreads(circuits.size(), settings.threads, [&](std::size_t i) {
        spread[i] = solvedCandidate(circuits[i], problem, settings, false);
    });
    std::vector<SolvedCandidate> solved;
    // Each slot is filled once onThreads has returned, so the optionals can be read without a
    // test.
    for (const std::optional<SolvedCandidate>& candidate : spread) solved.push_back(*candidate);
    rankCandidates(solved);
    if (solved.size() > settings.top) solved.resize(settings.top);
    // The worst cases are left until the list is cut, so they are worked out only for the
    // candidates returned.
    for (SolvedCandidate& candidate : solved) {
        candidate.spread.worst =
            worstCase(candidate.values, problem.conditions, problem.tolerances);
    }
    return solved;
}

AccuracyCost accuracyCost(const CircuitValues& values, const SolveProblem& problem,
                          const SolveSettings& settings, double withinPercent) {
    // Works on a copy of the problem with other tolerances but the same seed, so that the classes
    // are compared on equal draws.
    auto bandWith = [&](Tolerances tolerances, OpampSpread opamp) {
        SolveProblem trial = problem;
        trial.tolerances = tolerances;
        trial.opamp = opamp;
        const SpreadStatistics s = spreadStatistics(
            boardFrequencies(values, trial, settings.samples, settings.seed), problem.requestedHz);
        return std::pair{percentOf(s.p00135Hz, problem.requestedHz),
                         percentOf(s.p99865Hz, problem.requestedHz)};
    };
    auto within = [&](std::pair<double, double> band) {
        return band.first >= -withinPercent && band.second <= withinPercent;
    };
    AccuracyCost cost{withinPercent, std::nullopt, NAN, NAN, ""};
    // The resistor class changes slowest: 10% resistors with a 1% capacitor are tried before 5%
    // resistors with a 20% one. The first pair that fits ends the search.
    for (double r : {10.0, 5.0, 1.0}) {
        for (double c : {20.0, 10.0, 5.0, 2.0, 1.0}) {
            const auto band = bandWith({r, c}, problem.opamp);
            // Stored before the test, so that after a search without success the band of the last
            // pair, 1% and 1%, remains.
            cost.bandLowPercent = band.first;
            cost.bandHighPercent = band.second;
            if (within(band)) {
                cost.classes = Tolerances{r, c};
                return cost;
            }
        }
    }
    const double nominalError =
        percentOf(asBuiltFrequencyHz(values, problem.conditions), problem.requestedHz);
    // With both tolerances at zero, only the op-amp's figures still vary from board to board.
    if (!within(bandWith({0, 0}, problem.opamp))) {
        cost.limitedBy = "the op-amp's spread of gain-bandwidth and slew rate";
    } else if (std::abs(nominalError) > withinPercent) {
        cost.limitedBy = "the values' own error from the target";
    } else {
        cost.limitedBy = "the resistors and the capacitor, even at 1%";
    }
    return cost;
}

}  // namespace astable
