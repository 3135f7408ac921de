#include "design/solve/solve_search.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <tuple>

namespace astable {
namespace {

// The period's op-amp part D = 4 t_d / (1 + beta) and how it moves, at the R1 C1 that hits the
// target for one beta. The search reads it between the points of a grid over ln(beta).
struct TargetPoint {
    double lnBeta;
    double delay;   // D, seconds
    double byRc;    // dD / d ln(R1 C1)
    double byGbw;   // dD / d ln(gain-bandwidth)
    double bySlew;  // dD / d ln(slew rate)
};

constexpr int gridPoints = 17;
constexpr double step = 0.01;  // the relative step of the finite differences

double delayTerm(const PartFigures& part, double beta, double vsat, double rc) {
    return 4 * edgeDelaySeconds(part, beta, {vsat, -vsat}, rc) / (1 + beta);
}

double logOfRatio(double beta) { return std::log((1 + beta) / (1 - beta)); }

// The grid of target points from betaMin to betaMax; a point whose delay alone exceeds the
// target period is NaN, as no R1 C1 reaches the target there.
std::vector<TargetPoint> targetGrid(const SolveProblem& problem) {
    const double period = 1 / problem.requestedHz;
    const double vsat = searchSaturationVolts(problem);
    const PartFigures& part = problem.conditions.part;
    const double from = std::log(problem.limits.betaMin), to = std::log(problem.limits.betaMax);
    std::vector<TargetPoint> grid;
    for (int i = 0; i < gridPoints; ++i) {
        const double lnBeta = from + (to - from) * i / (gridPoints - 1);
        const double beta = std::exp(lnBeta);
        double rc = period / (2 * logOfRatio(beta));
        double delay = 0;
        for (int round = 0; round < 4 && std::isfinite(rc); ++round) {
            delay = delayTerm(part, beta, vsat, rc);
            rc = period > delay ? (period - delay) / (2 * logOfRatio(beta)) : NAN;
        }
        PartFigures faster = part;
        faster.gainBandwidthHz *= 1 + step;
        PartFigures slewier = part;
        slewier.slewRateVoltsPerSecond *= 1 + step;
        const double lnStep = std::log1p(step);
        grid.push_back({lnBeta, delay,
                        (delayTerm(part, beta, vsat, rc * (1 + step)) - delay) / lnStep,
                        (delayTerm(faster, beta, vsat, rc) - delay) / lnStep,
                        (delayTerm(slewier, beta, vsat, rc) - delay) / lnStep});
        if (!std::isfinite(rc)) grid.back().delay = NAN;
    }
    return grid;
}

// The target point at ln(beta), linear between the grid's points, with dD / d ln(beta).
std::pair<TargetPoint, double> pointAt(const std::vector<TargetPoint>& grid, double lnBeta) {
    const double span = grid.back().lnBeta - grid.front().lnBeta;
    const double place = span > 0 ? (lnBeta - grid.front().lnBeta) / span * (gridPoints - 1) : 0;
    const int i = std::clamp(static_cast<int>(std::floor(place)), 0, gridPoints - 2);
    const double w = place - i;
    const TargetPoint& a = grid[i];
    const TargetPoint& b = grid[i + 1];
    auto mix = [w](double x, double y) { return x + w * (y - x); };
    const TargetPoint point{lnBeta, mix(a.delay, b.delay), mix(a.byRc, b.byRc),
                            mix(a.byGbw, b.byGbw), mix(a.bySlew, b.bySlew)};
    const double byBeta = b.lnBeta > a.lnBeta ? (b.delay - a.delay) / (b.lnBeta - a.lnBeta) : 0;
    return {point, byBeta};
}

// The variance of a factor drawn evenly between `low` and `high`.
double evenVariance(double low, double high) { return (high - low) * (high - low) / 12; }

// sigma of ln T for the values of one candidate, T the target period: the linear estimate
// from the sensitivities of the period to R1 C1, beta and the op-amp's figures.
double relativeSigma(const SolveProblem& problem, const TargetPoint& point, double byBeta,
                     double beta) {
    const double period = 1 / problem.requestedHz;
    const double ideal = period - point.delay;
    // d ln T0 / d ln beta: beta 2 / (1 - beta^2) / ln((1 + beta) / (1 - beta)).
    const double idealByBeta = beta * 2 / (1 - beta * beta) / logOfRatio(beta);
    const double a = (ideal + point.byRc) / period;
    const double b = (ideal * idealByBeta + byBeta) / period;
    const double r = problem.tolerances.resistorPercent / 300;
    const double c = problem.tolerances.capacitorPercent / 300;
    const OpampSpread& opamp = problem.opamp;
    const double g = point.byGbw / period, s = point.bySlew / period;
    const double beta1 = b * (1 - beta);
    return std::sqrt(r * r * (a * a + 2 * beta1 * beta1) + c * c * a * a +
                     evenVariance(opamp.gainBandwidthLow, opamp.gainBandwidthHigh) * g * g +
                     evenVariance(opamp.slewRateLow, opamp.slewRateHigh) * s * s);
}

// How many of the space's resistors equal `value`: unlimited when the space has no counts.
int countOf(const SolveSpace& space, double value) {
    if (space.resistorCounts.empty()) return std::numeric_limits<int>::max();
    const auto at = std::lower_bound(space.resistors.begin(), space.resistors.end(), value);
    if (at == space.resistors.end() || *at != value) return 0;
    return space.resistorCounts[static_cast<std::size_t>(at - space.resistors.begin())];
}

// Whether the space has each of `resistors` as many times as they hold it; NaN stands for a
// resistor the circuit does not have.
bool fitsStock(const SolveSpace& space, std::span<const double> resistors) {
    for (double r : resistors) {
        if (std::isnan(r)) continue;
        if (countOf(space, r) < std::count(resistors.begin(), resistors.end(), r)) return false;
    }
    return true;
}

bool inResistorRange(double r, const SolveLimits& limits) {
    return r >= limits.resistorMinOhms && r <= limits.resistorMaxOhms;
}

// `constraint` unless `kept`.
unsigned unless(bool kept, Constraint constraint) { return kept ? 0u : constraint; }

bool roughlyBefore(const RoughCandidate& a, const RoughCandidate& b) {
    auto key = [](const RoughCandidate& c) {
        return std::tie(c.estimatedMerit, c.values.c1Farads, c.values.r1Ohms, c.values.r2Ohms,
                        c.values.r3Ohms);
    };
    return key(a) < key(b);
}

// Up to `each` of the space's values either side of `exact`: at or below it, and above.
std::vector<double> neighbours(const std::vector<double>& space, double exact, int each) {
    const auto above = std::upper_bound(space.begin(), space.end(), exact);
    const auto from = above - std::min<std::ptrdiff_t>(each, above - space.begin());
    const auto to = above + std::min<std::ptrdiff_t>(each, space.end() - above);
    return {from, to};
}

// The ideal duty and the ideal period per second of R1 C1 of `values` under `c`.
std::pair<double, double> idealShape(const CircuitValues& values, const OperatingConditions& c) {
    const Halves h =
        idealHalves(feedbackFraction(values), railsAboutReference(values, c), {1, 1, {0, 0}});
    return {100 * h.highSeconds / (h.highSeconds + h.lowSeconds), h.highSeconds + h.lowSeconds};
}

// Added to the miss of values that break a constraint, so that any that keeps them comes first.
constexpr double breaking = 1e9;

// Of `choices`, the circuit the model finds nearest the frequency and the duty asked for, one
// that keeps the constraints before any that breaks one.
CircuitValues nearestByModel(const std::vector<CircuitValues>& choices,
                             const SolveProblem& problem) {
    const OperatingConditions& c = problem.conditions;
    const double target = problem.requestedHz;
    CircuitValues best = choices.front();
    double bestMiss = HUGE_VAL;
    for (const CircuitValues& choice : choices) {
        // One integration of the period: all of the circuit as built that the choice needs.
        const Oscillation o =
            oscillation(c.part, feedbackFraction(choice), railsAboutReference(choice, c),
                        chargingOf(choice, diodeDropsOf(choice, c)));
        const double errorPercent = 100 * (1 / o.periodSeconds - target) / target;
        const double dutyPercent = 100 * o.highSeconds / o.periodSeconds;
        const double miss = std::abs(errorPercent) +
                            std::abs(dutyPercent - requestedDutyPercent(problem)) +
                            (brokenConstraints(choice, problem) ? breaking : 0);
        if (miss < bestMiss) {
            bestMiss = miss;
            best = choice;
        }
    }
    return best;
}

// R3a and R3b for R3 = R3a || R3b and Vref = VCC R3b / (R3a + R3b) at the middle of the swing:
// R3a = R3 VCC / Vref, R3b = R3 VCC / (VCC - Vref). Of two of the space's values either side of
// each that the stock has with R2, the pair whose ideal duty strays least from 50% (in points, over
// 100) plus a tenth of the share by which its ideal period strays, which R1 (or R1a and R1b) then
// takes back: without the diodes the R1 either side of the one that puts the period back, nearest
// by the model.
std::optional<CircuitValues> splitDivider(const CircuitValues& found, const SolveProblem& problem) {
    constexpr double periodWeight = 0.1;
    const OperatingConditions& c = problem.conditions;
    const Rails rails = outputRails(c);
    const double middle = (rails.highVolts + rails.lowVolts) / 2;
    const double half = (rails.highVolts - rails.lowVolts) / 2;
    const Halves centred = idealHalves(feedbackFraction(found), {half, -half}, {1, 1, {0, 0}});
    const double period = centred.highSeconds + centred.lowSeconds;
    const double r3 = found.r3Ohms, vcc = c.supplyVolts;
    const std::vector<double>& rs = problem.space.resistors;
    std::optional<CircuitValues> best;
    double bestStray = HUGE_VAL;
    for (double high : neighbours(rs, r3 * vcc / middle, 2)) {
        for (double low : neighbours(rs, r3 * vcc / (vcc - middle), 2)) {
            // R1 follows, from the stock that the divider leaves.
            const double divider[] = {found.r2Ohms, low, high};
            if (!fitsStock(problem.space, divider)) continue;
            CircuitValues split = found;
            split.r3Ohms = low;
            split.r3HighOhms = high;
            const auto [duty, splitPeriod] = idealShape(split, c);
            const double stray =
                std::abs(duty - 50) / 100 + periodWeight * std::abs(std::log(splitPeriod / period));
            if (stray < bestStray) {
                bestStray = stray;
                best = split;
            }
        }
    }
    if (!best || problem.dutyPercent) return best;
    std::vector<CircuitValues> choices;
    for (double r1 : neighbours(rs, found.r1Ohms * period / idealShape(*best, c).second, 1)) {
        CircuitValues choice = *best;
        choice.r1Ohms = r1;
        if (inStock(problem.space, choice)) choices.push_back(choice);
    }
    if (choices.empty()) return std::nullopt;
    return nearestByModel(choices, problem);
}

// The op-amp's share of each half of `values`: the model's half less the ideal one.
Halves opampShares(const CircuitValues& values, const OperatingConditions& c) {
    const double beta = feedbackFraction(values);
    const Rails rails = railsAboutReference(values, c);
    const Charging charging = chargingOf(values, diodeDropsOf(values, c));
    const Oscillation o = oscillation(c.part, beta, rails, charging);
    const Halves ideal = idealHalves(beta, rails, charging);
    return {o.highSeconds - ideal.highSeconds, o.periodSeconds - o.highSeconds - ideal.lowSeconds};
}

// The choices of steeredTiming that the model is run on: the nearest foreseen. Of the 64 values
// either side of R1a, R1b and C1, the eight nearest foreseen gave the merits that the model run
// on all 64 gave in 60 requests across the tables, both supplies, duties of 10% to 90% and both
// diodes (in three with another R1a, R1b and C1 of the same time constants).
constexpr std::size_t modelledChoices = 8;

// R1a and R1b from the ideal halves per second of time constant (the diodes dropping what they
// do with the found R1 in both paths), the period less the op-amp's share that the found values
// have, for the found C1 and the space's capacitors around it (R1b
// over R1a sets the duty, and their table's steps are coarse). Each of two of the space's values
// either side of each that the stock has with the rest is foreseen by its ideal halves and the
// op-amp's share of each half in the
// steered circuit of the exact R1a and R1b (much the same for values a step or two away); of the
// nearest foreseen, the circuit nearest the frequency and the duty asked for, by the model.
std::optional<CircuitValues> steeredTiming(const CircuitValues& found,
                                           const SolveProblem& problem) {
    const OperatingConditions& c = problem.conditions;
    const double period = 1 / problem.requestedHz;
    const double share = 1 / asBuiltFrequencyHz(found, c) - idealPeriodSeconds(found, c);
    CircuitValues bothPaths = found;
    bothPaths.r1LowOhms = found.r1Ohms;
    const Halves perSecond = idealHalves(feedbackFraction(found), railsAboutReference(found, c),
                                         {1, 1, diodeDropsOf(bothPaths, c)});
    const double ideal = period - (std::isfinite(share) ? share : 0);
    const double duty = requestedDutyPercent(problem) / 100;
    CircuitValues exact = found;
    exact.r1Ohms = duty * ideal / (found.c1Farads * perSecond.highSeconds);
    exact.r1LowOhms = (1 - duty) * ideal / (found.c1Farads * perSecond.lowSeconds);
    Halves shares = opampShares(exact, c);
    if (!std::isfinite(shares.highSeconds + shares.lowSeconds)) shares = {0, 0};
    const std::vector<double>& rs = problem.space.resistors;
    struct Foreseen {
        double miss;  // as nearestByModel's, over 100
        CircuitValues values;
    };
    std::vector<Foreseen> choices;
    for (double c1 : neighbours(problem.space.capacitors, found.c1Farads, 2)) {
        for (double high : neighbours(rs, duty * ideal / (c1 * perSecond.highSeconds), 2)) {
            for (double low : neighbours(rs, (1 - duty) * ideal / (c1 * perSecond.lowSeconds), 2)) {
                CircuitValues choice = found;
                choice.c1Farads = c1;
                choice.r1Ohms = high;
                choice.r1LowOhms = low;
                if (!inStock(problem.space, choice)) continue;
                const double highSeconds = c1 * high * perSecond.highSeconds + shares.highSeconds;
                const double whole =
                    highSeconds + c1 * low * perSecond.lowSeconds + shares.lowSeconds;
                const double miss = std::abs(std::log(whole / period)) +
                                    std::abs(highSeconds / whole - duty) +
                                    (brokenConstraints(choice, problem) ? breaking : 0);
                choices.push_back({miss, choice});
            }
        }
    }
    const std::size_t modelled = std::min(choices.size(), modelledChoices);
    std::partial_sort(choices.begin(), choices.begin() + modelled, choices.end(),
                      [](const Foreseen& a, const Foreseen& b) { return a.miss < b.miss; });
    std::vector<CircuitValues> nearest;
    for (std::size_t i = 0; i < modelled; ++i) nearest.push_back(choices[i].values);
    if (nearest.empty()) return std::nullopt;
    return nearestByModel(nearest, problem);
}

}  // namespace

std::vector<double> capacitorSeries(int perDecade) {
    // In tenths, so that each value is a whole number over an exact power of ten: their
    // quotient is the double nearest the decimal (33 / 1e8 is 3.3e-07, 3.3 / 1e7 is not).
    constexpr double e24Tenths[] = {10, 11, 12, 13, 15, 16, 18, 20, 22, 24, 27, 30,
                                    33, 36, 39, 43, 47, 51, 56, 62, 68, 75, 82, 91};
    const int every = 24 / std::clamp(perDecade, 6, 24);
    std::vector<double> values;
    for (int decade = -10; decade < -5; ++decade) {
        for (int i = 0; i < 24; i += every)
            values.push_back(e24Tenths[i] / std::pow(10.0, 1 - decade));
    }
    values.push_back(10e-6);
    return values;
}

SolveSpace stockSpace(const Stock& stock, const std::vector<double>& resistors,
                      const std::vector<double>& capacitors) {
    SolveSpace space;
    auto merged = [](std::vector<StockValue> values) {
        std::sort(values.begin(), values.end(),
                  [](const StockValue& a, const StockValue& b) { return a.value < b.value; });
        std::vector<StockValue> out;
        for (const StockValue& v : values) {
            if (!out.empty() && out.back().value == v.value) {
                out.back().count += v.count;
            } else {
                out.push_back(v);
            }
        }
        return out;
    };
    if (stock.resistors.empty()) {
        space.resistors = resistors;
    } else {
        for (const StockValue& v : merged(stock.resistors)) {
            space.resistors.push_back(v.value);
            space.resistorCounts.push_back(v.count);
        }
    }
    if (stock.capacitors.empty()) {
        space.capacitors = capacitors;
    } else {
        for (const StockValue& v : merged(stock.capacitors)) space.capacitors.push_back(v.value);
    }
    return space;
}

double lowFactorOf(double typical, std::optional<double> datasheetMinimum, double spreadPercent) {
    if (datasheetMinimum && *datasheetMinimum > 0 && typical > 0) {
        return *datasheetMinimum / typical;
    }
    return 1 - spreadPercent / 100;
}

OpampSpread opampSpreadOf(const PartFigures& part, std::optional<double> gainBandwidthMinHz,
                          std::optional<double> slewRateMinVoltsPerSecond, double spreadPercent) {
    const double high = 1 + spreadPercent / 100;
    return {lowFactorOf(part.gainBandwidthHz, gainBandwidthMinHz, spreadPercent), high,
            lowFactorOf(part.slewRateVoltsPerSecond, slewRateMinVoltsPerSecond, spreadPercent),
            high};
}

double searchSaturationVolts(const SolveProblem& problem) {
    const Rails rails = outputRails(problem.conditions);
    return problem.conditions.singleSupply ? (rails.highVolts - rails.lowVolts) / 2
                                           : rails.highVolts;
}

double requestedDutyPercent(const SolveProblem& problem) {
    return problem.dutyPercent.value_or(50);
}

bool inStock(const SolveSpace& space, const CircuitValues& v) {
    const double resistors[] = {v.r1Ohms, v.r2Ohms, v.r3Ohms, v.r1LowOhms, v.r3HighOhms};
    return fitsStock(space, resistors);
}

std::optional<CircuitValues> builtCircuit(const CircuitValues& found, const SolveProblem& problem) {
    std::optional<CircuitValues> built = found;
    if (problem.conditions.singleSupply) built = splitDivider(found, problem);
    if (built && problem.dutyPercent) built = steeredTiming(*built, problem);
    return built;
}

unsigned dividerBreaks(double r2, double r3, const SolveProblem& problem) {
    const SolveLimits& limits = problem.limits;
    const double beta = r3 / (r2 + r3);
    const double threshold = beta * searchSaturationVolts(problem);
    return unless(inResistorRange(r2, limits) && inResistorRange(r3, limits), resistorRange) |
           unless(r2 + r3 >= limits.dividerMinOhms, dividerSum) |
           unless(beta >= limits.betaMin && beta <= limits.betaMax, betaRange) |
           unless(!problem.commonModeMaxVolts || threshold <= *problem.commonModeMaxVolts,
                  commonMode);
}

unsigned r1Breaks(double r1, double beta, const SolveProblem& problem) {
    const SolveLimits& limits = problem.limits;
    const double threshold = beta * searchSaturationVolts(problem);
    return unless(inResistorRange(r1, limits), resistorRange) |
           unless(r1 >= limits.r1MinOhms && r1 <= limits.r1MaxOhms, r1Range) |
           unless(!problem.inputBiasAmps ||
                      *problem.inputBiasAmps * r1 <= limits.biasDropFraction * threshold,
                  biasRule);
}

unsigned brokenConstraints(const CircuitValues& v, const SolveProblem& problem) {
    const double beta = feedbackFraction(v);
    const bool split = !std::isnan(v.r3HighOhms);
    return dividerBreaks(v.r2Ohms, dividerOhms(v), problem) | r1Breaks(v.r1Ohms, beta, problem) |
           (steered(v) ? r1Breaks(v.r1LowOhms, beta, problem) : 0u) |
           unless(!split || (inResistorRange(v.r3Ohms, problem.limits) &&
                             inResistorRange(v.r3HighOhms, problem.limits)),
                  resistorRange);
}

SolveProblem withoutConstraints(SolveProblem problem, unsigned relaxed) {
    SolveLimits& limits = problem.limits;
    const SolveLimits open{0, HUGE_VAL, 0, HUGE_VAL, 0, 1e-3, 0.999, 0};
    if (relaxed & r1Range) {
        limits.r1MinOhms = open.r1MinOhms;
        limits.r1MaxOhms = open.r1MaxOhms;
    }
    if (relaxed & resistorRange) {
        limits.resistorMinOhms = open.resistorMinOhms;
        limits.resistorMaxOhms = open.resistorMaxOhms;
    }
    if (relaxed & dividerSum) limits.dividerMinOhms = open.dividerMinOhms;
    if (relaxed & betaRange) {
        limits.betaMin = open.betaMin;
        limits.betaMax = open.betaMax;
    }
    if (relaxed & commonMode) problem.commonModeMaxVolts.reset();
    if (relaxed & biasRule) problem.inputBiasAmps.reset();
    return problem;
}

NearestMiss nearestMiss(const SolveProblem& problem) {
    std::optional<RoughCandidate> nearest;
    for (unsigned constraint = 1; constraint < everyConstraint; constraint <<= 1) {
        for (const RoughCandidate& c :
             roughCandidates(withoutConstraints(problem, constraint), 1)) {
            if (!nearest || c.estimatedMerit < nearest->estimatedMerit) nearest = c;
        }
    }
    if (!nearest) {
        for (const RoughCandidate& c :
             roughCandidates(withoutConstraints(problem, everyConstraint), 1)) {
            nearest = c;
        }
    }
    if (!nearest) return {};
    return {nearest->values, brokenConstraints(nearest->values, problem)};
}

std::vector<RoughCandidate> roughCandidates(const SolveProblem& problem, std::size_t count) {
    const std::vector<TargetPoint> grid = targetGrid(problem);
    const SolveSpace& space = problem.space;
    const SolveLimits& limits = problem.limits;
    const std::vector<double>& rs = space.resistors;
    const double period = 1 / problem.requestedHz;
    // The best `count` so far, the worst of them on top.
    std::vector<RoughCandidate> best;
    auto keep = [&](const RoughCandidate& candidate) {
        if (best.size() == count) {
            if (!roughlyBefore(candidate, best.front())) return;
            std::pop_heap(best.begin(), best.end(), roughlyBefore);
            best.pop_back();
        }
        best.push_back(candidate);
        std::push_heap(best.begin(), best.end(), roughlyBefore);
    };

    // The divider's R3 for one R2: those whose beta may lie in its range, each checked exactly.
    constexpr double margin = 1e-9;
    for (double r2 : rs) {
        if (!inResistorRange(r2, limits) || count == 0) continue;
        const double lowest = r2 * limits.betaMin / (1 - limits.betaMin) * (1 - margin);
        const double highest = r2 * limits.betaMax / (1 - limits.betaMax) * (1 + margin);
        for (auto r3 = std::lower_bound(rs.begin(), rs.end(), lowest);
             r3 != rs.end() && *r3 <= highest; ++r3) {
            // The limits that do not depend on R1: past them no R1 keeps them either.
            if (dividerBreaks(r2, *r3, problem)) continue;
            const double beta = *r3 / (r2 + *r3);
            // Named, not bound: the lambdas below use it, and clang 14 cannot capture a
            // structured binding.
            const std::pair<TargetPoint, double> pointAndSlope = pointAt(grid, std::log(beta));
            const TargetPoint& point = pointAndSlope.first;
            const double byBeta = pointAndSlope.second;
            if (!std::isfinite(point.delay)) continue;
            const double sigma = relativeSigma(problem, point, byBeta, beta);
            // Every candidate of this divider estimates at least 3 sigma.
            if (best.size() == count && 3 * sigma > best.front().estimatedMerit) continue;
            const double logRatio = std::log1p(2 * *r3 / r2);
            const double rc = (period - point.delay) / (2 * logRatio);
            // The R1 nearest `exact` on each side that the stock has, when it keeps the
            // limits: past a limit (the R ranges, the bias rule) the values farther out fail it
            // too.
            auto addNeighbours = [&](double c1) {
                const double exact = rc / c1;
                const auto split = std::lower_bound(rs.begin(), rs.end(), exact);
                auto consider = [&](double r1) {
                    if (r1Breaks(r1, beta, problem)) return true;
                    const CircuitValues values{r1, r2, *r3, c1};
                    if (!inStock(space, values)) return false;
                    const double r1c1 = r1 * c1;
                    const double estimated = 2 * r1c1 * logRatio + point.delay +
                                             point.byRc * std::log(r1c1 / (exact * c1));
                    const double error = period / estimated - 1;
                    keep({values, error, std::abs(error) + 3 * sigma});
                    return true;
                };
                for (auto at = split; at != rs.begin();) {
                    if (consider(*--at)) break;
                }
                for (auto at = split; at != rs.end(); ++at) {
                    if (consider(*at)) break;
                }
            };
            // Only the capacitors that put R1 near its range.
            const double cLow = rc / (limits.r1MaxOhms * 1.5);
            const double cHigh = rc / (limits.r1MinOhms / 1.5);
            const auto& cs = space.capacitors;
            for (auto c = std::lower_bound(cs.begin(), cs.end(), cLow);
                 c != cs.end() && *c <= cHigh; ++c) {
                addNeighbours(*c);
            }
        }
    }
    std::sort_heap(best.begin(), best.end(), roughlyBefore);
    return best;
}

}  // namespace astable
